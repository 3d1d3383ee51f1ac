#include "pipeline/ChildProcess.h"

#include "io/Error.h"
#include "text/Cp1251.h"
#include "text/Utf8Source.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace folio {

namespace {

using Clock = std::chrono::steady_clock;

// Ends the child's whole process group: a polite signal first, then, after a grace, a kill.
void EndGroup(pid_t pid)
{
    ::kill(-pid, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    int status = 0;
    while (Clock::now() < deadline) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            ::kill(-pid, SIGKILL); // whatever it started and left behind
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(-pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

// The end of what the child writes to its standard error: a bounded window over the pipe.
class ErrorTail {
public:
    bool Open()
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return false;
        read_ = fds[0];
        write_ = fds[1];
        ::fcntl(read_, F_SETFL, O_NONBLOCK);
        return true;
    }
    ~ErrorTail()
    {
        CloseWriteEnd();
        if (read_ >= 0) ::close(read_);
    }
    int WriteEnd() const { return write_; }
    void CloseWriteEnd()
    {
        if (write_ >= 0) ::close(write_);
        write_ = -1;
    }
    // Waits up to `pause` for something to read, and takes whatever there is.
    void Take(std::chrono::milliseconds pause)
    {
        if (read_ < 0) {
            std::this_thread::sleep_for(pause);
            return;
        }
        pollfd p{read_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(pause.count())) > 0) Drain();
    }
    // Whatever is there now, without waiting for the end (a grandchild may hold the pipe).
    void Drain()
    {
        char buffer[16384];
        while (read_ >= 0) {
            const ssize_t n = ::read(read_, buffer, sizeof buffer);
            if (n > 0) {
                bytes_.append(buffer, static_cast<size_t>(n));
                if (bytes_.size() > 2 * kKept) {
                    bytes_.erase(0, bytes_.size() - kKept);
                    cut_ = true;
                }
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                if (n == 0) { // every writer is gone
                    ::close(read_);
                    read_ = -1;
                }
                return;
            }
        }
    }
    std::string LastLines() const
    {
        std::string_view rest(bytes_);
        if (bytes_.size() > kKept) rest.remove_prefix(bytes_.size() - kKept);
        if (cut_ || bytes_.size() > kKept) { // the first line is only the end of one
            const size_t nl = rest.find('\n');
            rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
        }
        std::vector<std::string_view> lines;
        while (!rest.empty()) {
            const size_t nl = rest.find('\n');
            std::string_view line = rest.substr(0, nl);
            rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
                line.remove_suffix(1);
            if (!line.empty()) lines.push_back(line);
        }
        if (lines.size() > kLines) lines.erase(lines.begin(), lines.end() - kLines);
        std::string out;
        for (std::string_view line : lines) {
            if (!out.empty()) out += '\n';
            out.append(line.substr(0, kLineBytes));
        }
        // Programs of the old world write cp1251.
        return LooksLikeUtf8(out) ? out : cp1251::ToUtf8(out);
    }

private:
    static constexpr size_t kKept = 4096;
    static constexpr size_t kLines = 5;
    static constexpr size_t kLineBytes = 200;
    int read_ = -1;
    int write_ = -1;
    std::string bytes_;
    bool cut_ = false;
};

namespace {

class SpawnSetup {
public:
    explicit SpawnSetup(int errorFd)
    {
        posix_spawn_file_actions_init(&actions_);
        posix_spawnattr_init(&attr_);
        for (int fd : {0, 1})
            posix_spawn_file_actions_addopen(&actions_, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
        if (errorFd >= 0) posix_spawn_file_actions_adddup2(&actions_, errorFd, 2);
        else posix_spawn_file_actions_addopen(&actions_, 2, "/dev/null", O_WRONLY, 0);
        posix_spawnattr_setpgroup(&attr_, 0);
        sigset_t none;
        sigemptyset(&none);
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
    if (argv.empty() || argv[0].empty()) {
        notStarted_.reason = "не указана программа";
        return;
    }
    std::vector<char*> cargv;
    for (const std::string& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
    cargv.push_back(nullptr);

    std::vector<char*> cenv;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry = *e;
        const size_t equals = entry.find('=');
        bool replaced = false;
        for (const std::string& own : environment)
            replaced = replaced || (equals != std::string_view::npos && std::string_view(own).starts_with(entry.substr(0, equals + 1)));
        if (!replaced) cenv.push_back(*e);
    }
    for (const std::string& own : environment) cenv.push_back(const_cast<char*>(own.c_str()));
    cenv.push_back(nullptr);

    errors_ = std::make_unique<ErrorTail>();
    const bool piped = errors_->Open();
    SpawnSetup setup(piped ? errors_->WriteEnd() : -1);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, argv[0].c_str(), setup.actions(), setup.attr(), cargv.data(), cenv.data());
    errors_->CloseWriteEnd();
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
    if (pid_ <= 0) return notStarted_;
    const pid_t pid = pid_;
    pid_ = -1; // waited for, whatever happens below
    ChildOutcome outcome;
    const auto finish = [&](ChildOutcome::Kind kind) {
        errors_->Drain();
        outcome.kind = kind;
        outcome.errorTail = errors_->LastLines();
        return outcome;
    };
    const auto deadline = started_ + wait.bound;
    auto pause = std::chrono::milliseconds(1);
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) // cannot happen for our own child; do not spin
            return finish(ChildOutcome::Kind::Killed);
        if (wait.stop && wait.stop()) {
            EndGroup(pid);
            return finish(ChildOutcome::Kind::Stopped);
        }
        if (Clock::now() >= deadline) {
            EndGroup(pid);
            return finish(ChildOutcome::Kind::TimedOut);
        }
        if (wait.whileWaiting) wait.whileWaiting();
        // Reading its errors while it runs, so that a program that says much is never blocked.
        errors_->Take(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(25));
    }
    if (WIFEXITED(status)) {
        outcome.exitStatus = WEXITSTATUS(status);
        return finish(ChildOutcome::Kind::Exited);
    }
    outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return finish(ChildOutcome::Kind::Killed);
}

ChildOutcome RunChildProcess(const std::vector<std::string>& argv, const ChildWait& wait,
                             const std::vector<std::string>& environment)
{
    RunningChild child(argv, environment);
    return child.Wait(wait);
}

namespace {

std::string DescribeKind(const ChildOutcome& outcome, std::chrono::milliseconds bound)
{
    switch (outcome.kind) {
    case ChildOutcome::Kind::NotStarted: return "не удалось запустить: " + outcome.reason;
    case ChildOutcome::Kind::Exited: return "завершился с кодом " + std::to_string(outcome.exitStatus);
    case ChildOutcome::Kind::Killed: return "прерван сигналом " + std::to_string(outcome.signal);
    case ChildOutcome::Kind::TimedOut:
        return "не завершился за " + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(bound).count()) +
               " с и был остановлен";
    case ChildOutcome::Kind::Stopped: return "остановлен: программа завершает работу";
    }
    return {};
}

} // namespace

std::string DescribeChildOutcome(const ChildOutcome& outcome, std::chrono::milliseconds bound)
{
    std::string text = DescribeKind(outcome, bound);
    if (!outcome.errorTail.empty()) text += ":\n" + outcome.errorTail;
    return text;
}

} // namespace folio
