#pragma once
// A real server for a test, started on loopback by the test itself and killed (by its own
// process id) when the object goes. The Python servers of servers/ print their port on their
// first line of output; other servers are given a free port and waited for.

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <chrono>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testsupport {

// The folder of the test servers' scripts.
inline std::string ServersFolder() { return FOLIO_TEST_SERVERS_DIR; }

// A port nobody listens on at the moment.
inline int FreePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

inline bool PortAccepts(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

// A server that takes connections and never says a word: a login to it hangs.
class SilentListener {
public:
    SilentListener()
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(socket_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(socket_, 8);
        socklen_t len = sizeof a;
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~SilentListener() { ::close(socket_); }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
    int port() const { return port_; }

private:
    int socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int port_ = 0;
};

class ServerProcess {
public:
    // Starts argv; when port is 0 the server's first output line is its port, otherwise its
    // output goes to logFile with its errors.
    explicit ServerProcess(const std::vector<std::string>& argv, int port = 0, const std::string& logFile = "")
        : port_(port)
    {
        int out[2];
        if (::pipe(out) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (port_ != 0 && !logFile.empty()) {
            posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            posix_spawn_file_actions_adddup2(&actions, 1, 2);
        } else {
            posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        }
        if (port_ == 0 && !logFile.empty())
            posix_spawn_file_actions_addopen(&actions, 2, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        else if (logFile.empty())
            posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        const int rc = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (rc != 0) {
            ::close(out[0]);
            throw std::runtime_error("cannot start " + argv[0]);
        }
        out_ = out[0];
        if (port_ == 0) {
            std::string line;
            char c;
            pollfd p{out_, POLLIN, 0};
            while (::poll(&p, 1, 15000) > 0 && ::read(out_, &c, 1) == 1 && c != '\n') line += c;
            port_ = line.empty() ? 0 : std::stoi(line);
            if (port_ == 0) throw std::runtime_error("no port from " + argv[0]);
        }
        for (int i = 0; i < 300 && !PortAccepts(port_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ~ServerProcess()
    {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        ::close(out_);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return port_; }

private:
    pid_t pid_ = 0;
    int out_ = -1;
    int port_;
};

} // namespace testsupport
