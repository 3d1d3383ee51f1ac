/*
 * Starts helper programs with posix_spawn and polls them until they end, run past their bound, or
 * are told to stop. SpawnSetup prepares every spawn: standard streams on /dev/null, a new process
 * group led by the child, an empty signal mask and default handling for the listed signals.
 * RunningChild builds the argument and environment arrays, spawns in its constructor and keeps the
 * pid. Wait polls with waitpid, and EndGroup, shared by Wait and the destructor, ends the whole
 * group. Wait clears pid_ before polling, so the destructor never ends a child that was already
 * waited for.
 */
#include "pipeline/ChildProcess.h"

#include "io/Error.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The process's own environment, walked in the constructor to copy the entries that the caller
// does not override.
extern char** environ;

namespace folio {

namespace {

using Clock = std::chrono::steady_clock;

// Ends the child's whole process group: a polite signal first, then, after a grace, a kill.
void EndGroup(pid_t pid)
{
    ::kill(-pid, SIGTERM);
    // SIGTERM gets three seconds of grace, checked every 20 ms, before the group is killed
    // outright.
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    int status = 0;
    while (Clock::now() < deadline) {
        // Even once the leader is reaped, its group can still hold processes it started, so the
        // group still gets SIGKILL before returning.
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            ::kill(-pid, SIGKILL); // whatever it started and left behind
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(-pid, SIGKILL);
    // After SIGKILL a blocking waitpid reaps the leader, retrying only when a signal interrupted
    // it, so no zombie is left behind.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

class SpawnSetup {
public:
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions_);
        posix_spawnattr_init(&attr_);
        for (int fd : {0, 1, 2})
            posix_spawn_file_actions_addopen(&actions_, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
        // Group id 0 makes the child lead a group whose id equals its pid, which is what
        // kill(-pid, ...) in EndGroup addresses.
        posix_spawnattr_setpgroup(&attr_, 0);
        sigset_t none;
        sigemptyset(&none);
        // An empty mask and default dispositions keep signals that this process blocks or ignores
        // from carrying over into the child, so the SIGTERM from EndGroup can reach it.
        posix_spawnattr_setsigmask(&attr_, &none);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&defaults, s);
        posix_spawnattr_setsigdefault(&attr_, &defaults);
        posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attr_);
    }
    const posix_spawn_file_actions_t* actions() const { return &actions_; }
    const posix_spawnattr_t* attr() const { return &attr_; }

private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attr_;
};

} // namespace

RunningChild::RunningChild(const std::vector<std::string>& argv, const std::vector<std::string>& environment)
    : started_(Clock::now())
{
    // An empty argv or program path leaves pid_ at -1, and Wait then returns notStarted_ with this
    // reason.
    if (argv.empty() || argv[0].empty()) {
        notStarted_.reason = "не указана программа";
        return;
    }
    std::vector<char*> cargv;
    // The pointers point into the caller's argv strings, which stay alive until this constructor
    // returns, after posix_spawn.
    for (const std::string& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
    cargv.push_back(nullptr);

    std::vector<char*> cenv;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry = *e;
        const size_t equals = entry.find('=');
        bool replaced = false;
        // An inherited entry is dropped when any own entry starts with its "NAME=". Example: own
        // "LANG=C" drops an inherited "LANG=...", and "LANG=C" is appended below. Inherited
        // entries without '=' are always kept.
        for (const std::string& own : environment)
            replaced = replaced || (equals != std::string_view::npos && std::string_view(own).starts_with(entry.substr(0, equals + 1)));
        if (!replaced) cenv.push_back(*e);
    }
    for (const std::string& own : environment) cenv.push_back(const_cast<char*>(own.c_str()));
    cenv.push_back(nullptr);

    SpawnSetup setup;
    pid_t pid = 0;
    // posix_spawn, not posix_spawnp, so argv[0] is used as a path with no PATH search. Failure
    // comes back as an error number rather than through errno.
    const int rc = ::posix_spawn(&pid, argv[0].c_str(), setup.actions(), setup.attr(), cargv.data(), cenv.data());
    if (rc != 0) {
        notStarted_.reason = DescribeErrno(rc);
        return;
    }
    pid_ = pid;
}

RunningChild::~RunningChild()
{
    if (pid_ > 0) EndGroup(pid_);
}

ChildOutcome RunningChild::Wait(const ChildWait& wait)
{
    // A child that never started gives its reason. A second Wait after a real start also lands
    // here, giving a default outcome of kind NotStarted with an empty reason.
    if (pid_ <= 0) return notStarted_;
    const pid_t pid = pid_;
    pid_ = -1; // waited for, whatever happens below
    ChildOutcome outcome;
    // The deadline counts from construction, not from this call. Example: a 5-minute bound with
    // Wait called 2 minutes after the start leaves 3 minutes.
    const auto deadline = started_ + wait.bound;
    auto pause = std::chrono::milliseconds(1);
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) { // cannot happen for our own child; do not spin
            outcome.kind = ChildOutcome::Kind::Killed;
            return outcome;
        }
        // The stop request is checked before the deadline, so a pass where both hold reports
        // Stopped.
        if (wait.stop && wait.stop()) {
            EndGroup(pid);
            outcome.kind = ChildOutcome::Kind::Stopped;
            return outcome;
        }
        if (Clock::now() >= deadline) {
            EndGroup(pid);
            outcome.kind = ChildOutcome::Kind::TimedOut;
            return outcome;
        }
        if (wait.whileWaiting) wait.whileWaiting();
        std::this_thread::sleep_for(pause);
        // The pause doubles and is capped at 25 ms: 1, 2, 4, 8, 16, 25, 25… A short child is seen
        // quickly, and a long one costs few wakeups.
        pause = std::min(pause * 2, std::chrono::milliseconds(25));
    }
    if (WIFEXITED(status)) {
        outcome.kind = ChildOutcome::Kind::Exited;
        outcome.exitStatus = WEXITSTATUS(status);
    } else {
        outcome.kind = ChildOutcome::Kind::Killed;
        // An end that is neither a normal exit nor a signal leaves signal at 0.
        outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    return outcome;
}

ChildOutcome RunChildProcess(const std::vector<std::string>& argv, const ChildWait& wait,
                             const std::vector<std::string>& environment)
{
    RunningChild child(argv, environment);
    return child.Wait(wait);
}

std::string DescribeChildOutcome(const ChildOutcome& outcome, std::chrono::milliseconds bound)
{
    switch (outcome.kind) {
    case ChildOutcome::Kind::NotStarted: return "не удалось запустить: " + outcome.reason;
    case ChildOutcome::Kind::Exited: return "завершился с кодом " + std::to_string(outcome.exitStatus);
    case ChildOutcome::Kind::Killed: return "прерван сигналом " + std::to_string(outcome.signal);
    case ChildOutcome::Kind::TimedOut:
        // The bound is shown in whole seconds, truncated: 90 500 ms shows as 90.
        return "не завершился за " + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(bound).count()) +
               " с и был остановлен";
    case ChildOutcome::Kind::Stopped: return "остановлен: программа завершает работу";
    }
    // Reached only for a kind value outside the enumerators.
    return {};
}

} // namespace folio
