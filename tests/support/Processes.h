#pragma once
// Running test code in several processes at once (fork), for what must hold between
// processes and not only between threads: each worker runs in a child of its own, started
// together; an exception or a failed check in a child makes its exit status non-zero.

#include <functional>
#include <string>
#include <vector>

#include <cstdio>
#include <exception>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// Runs worker(0) ... worker(n-1) in n child processes that start as close together as a pipe
// allows; returns the exit status of each (0 when the worker returned normally).
inline std::vector<int> RunInProcesses(int n, const std::function<void(int)>& worker)
{
    int start[2];
    if (::pipe(start) != 0) return std::vector<int>(static_cast<size_t>(n), -1);
    std::vector<pid_t> children;
    for (int i = 0; i < n; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(start[1]);
            char c;
            while (::read(start[0], &c, 1) < 0) {
            }
            int status = 0;
            try {
                worker(i);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "worker %d: %s\n", i, e.what());
                status = 3;
            } catch (...) {
                status = 3;
            }
            std::fflush(nullptr);
            ::_exit(status);
        }
        children.push_back(pid);
    }
    ::close(start[0]);
    ::close(start[1]); // every child's read returns: go
    std::vector<int> statuses;
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        statuses.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
    return statuses;
}

} // namespace testsupport
