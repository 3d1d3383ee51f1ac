/*
 * Spawns a keeper process with two pipes, registers it in a process-wide pointer and ends it
 * later. StartForSession spawns and registers it without waiting. Folder reads the keeper's first
 * output line once, within ten seconds. The destructor unregisters the keeper, closes the lifeline
 * so the keeper sees end of input, and reaps it, killing it after ten more seconds. SessionOffice
 * returns whatever is registered, or nullptr.
 */
#include "pipeline/ResidentOffice.h"

#include "pipeline/ConverterCommand.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace folio {
namespace {

// Set by StartForSession; the destructor clears it only while it still names that object.
std::atomic<ResidentOffice*> g_session{nullptr};

constexpr auto kWordLimit = std::chrono::seconds(10);
constexpr auto kEndLimit = std::chrono::seconds(10);

void CloseIfOpen(int& fd)
{
    if (fd >= 0) ::close(fd);
    fd = -1;
}

} // namespace

ResidentOffice* SessionOffice() { return g_session.load(); }

std::unique_ptr<ResidentOffice> ResidentOffice::StartForSession(const std::string& programFolder)
{
    // A non-empty WORDSTRIP_OFFICE means an office is already named, so none is started here.
    if (const char* named = std::getenv("WORDSTRIP_OFFICE"); named && *named) return nullptr;
    const std::string program = ResolveProgram("wordstrip", programFolder);
    if (program.empty()) return nullptr;

    // Both ours close on exec: no other child may hold the lifeline open.
    int lifeline[2];
    int word[2];
    if (::pipe2(lifeline, O_CLOEXEC) != 0) return nullptr;
    if (::pipe2(word, O_CLOEXEC) != 0) {
        ::close(lifeline[0]);
        ::close(lifeline[1]);
        return nullptr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, stdin becomes the lifeline's read end and stdout the word pipe's write end;
    // dup2 clears close-on-exec on these copies, so they survive exec while the originals do not.
    posix_spawn_file_actions_adddup2(&actions, lifeline[0], 0);
    posix_spawn_file_actions_adddup2(&actions, word[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // A group of its own, so that a terminal's Ctrl-C to the window does not reach it first;
    // SIGPIPE back to its default.
    posix_spawnattr_setpgroup(&attr, 0);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&defaults, s);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<std::string> args{program, "--run-office"};
    std::vector<char*> argv{args[0].data(), args[1].data(), nullptr};
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
    // Whatever rc is, the parent drops the child's ends, so the word pipe reads end of file once
    // the keeper exits.
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(lifeline[0]);
    ::close(word[1]);
    if (rc != 0) {
        ::close(lifeline[1]);
        ::close(word[0]);
        return nullptr;
    }
    std::unique_ptr<ResidentOffice> office(new ResidentOffice());
    office->pid_ = pid;
    office->lifeline_ = lifeline[1];
    office->word_ = word[0];
    g_session.store(office.get());
    return office;
}

const std::string& ResidentOffice::Folder()
{
    // Only the first call reads; later calls return what it stored, which is empty after a timeout
    // or an early end.
    if (heard_) return folder_;
    heard_ = true;
    const auto end = std::chrono::steady_clock::now() + kWordLimit;
    std::string line;
    while (word_ >= 0) {
        // Each poll waits only for what is left of the single ten-second budget.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        pollfd p{word_, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buffer[256];
        const ssize_t n = ::read(word_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        line.append(buffer, static_cast<size_t>(n));
        // Text after the first newline is dropped; the pipe is closed below either way.
        if (const size_t eol = line.find('\n'); eol != std::string::npos) {
            folder_ = line.substr(0, eol);
            break;
        }
    }
    CloseIfOpen(word_);
    return folder_;
}

ResidentOffice::~ResidentOffice()
{
    ResidentOffice* self = this;
    g_session.compare_exchange_strong(self, nullptr);
    // The end of its standard input tells the keeper to end its office and itself.
    CloseIfOpen(lifeline_);
    CloseIfOpen(word_);
    if (pid_ <= 0) return;
    const auto end = std::chrono::steady_clock::now() + kEndLimit;
    int status = 0;
    for (;;) {
        // Checked every 20 ms for up to ten seconds; any error other than EINTR also ends the
        // wait.
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_ || (done < 0 && errno != EINTR)) return;
        if (std::chrono::steady_clock::now() >= end) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A keeper that does not end is killed; its office's reaper then ends the office.
    ::kill(pid_, SIGKILL);
    // The blocking wait reaps the killed keeper, retrying when interrupted.
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace folio
