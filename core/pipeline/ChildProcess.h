#pragma once
// Running a helper program (a book converter, wordstrip) and waiting for it. No shell: the
// arguments reach the program exactly as given. The child's standard streams are /dev/null
// (nobody would see what it prints), it runs in a process group of its own, and the wait is
// bounded: a child that hangs is ended, together with whatever it started.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace folio {

struct ChildOutcome {
    enum class Kind {
        NotStarted, // the program could not be started (missing, not executable, ...)
        Exited,     // it ended by itself; exitStatus holds its status
        Killed,     // a signal ended it
        TimedOut,   // it ran past the bound and was ended
        Stopped,    // the caller asked to stop waiting; it was ended
    };
    Kind kind = Kind::NotStarted;
    int exitStatus = -1;
    int signal = 0;
    std::string reason; // NotStarted: why, for the editor

    bool Succeeded() const { return kind == Kind::Exited && exitStatus == 0; }
};

struct ChildWait {
    std::chrono::milliseconds bound{std::chrono::minutes(5)};
    // Called again and again while the child runs (the window repaints there).
    std::function<void()> whileWaiting;
    // Asked while the child runs; true ends the child (the program is shutting down).
    std::function<bool()> stop;
};

// Starts argv[0] (a path; no search of PATH) with the arguments argv[1..] and this process's
// environment and current folder, and waits for it within the bound. `environment` holds
// NAME=VALUE entries that are added to that environment or replace their namesakes in it.
ChildOutcome RunChildProcess(const std::vector<std::string>& argv, const ChildWait& wait = {},
                             const std::vector<std::string>& environment = {});

// The same in two steps, for work done while the child runs: Start returns at once, Wait
// waits within the bound counted from the start. A child never waited for is ended with
// its group when the object goes.
class RunningChild {
public:
    explicit RunningChild(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {});
    ~RunningChild();
    RunningChild(const RunningChild&) = delete;
    RunningChild& operator=(const RunningChild&) = delete;

    ChildOutcome Wait(const ChildWait& wait = {});

private:
    int pid_ = -1;
    std::chrono::steady_clock::time_point started_;
    ChildOutcome notStarted_;
};

// One line for the editor about an outcome that is not a success ("завершился с кодом 3").
std::string DescribeChildOutcome(const ChildOutcome& outcome, std::chrono::milliseconds bound);

} // namespace folio
