#include "ResidentKeeper.h"

#include "OfficeProcess.h"
#include "ResidentFolder.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace wordstrip::office {
namespace {

int g_signalPipe = -1;

void OnEndSignal(int)
{
    const int saved = errno;
    const char c = 'x';
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe, &c, 1);
    errno = saved;
}

// The office makes its pipe in /tmp (in /var/tmp when /tmp cannot be written) under the name
// "OSL_PIPE_UID_" + the pipe's name. A link there to our private folder puts the socket
// itself in that folder: nobody else can reach it, whatever the umask.
struct PipeLink {
    std::string link;     // /tmp/OSL_PIPE_UID_wordstrip_PID_rXXXXXXXX
    std::string pipeName; // wordstrip_PID_rXXXXXXXX/uno
};

std::optional<PipeLink> LinkPipeFolder(const std::string& folder)
{
    const std::string base = ::access("/tmp", W_OK) == 0 ? "/tmp" : "/var/tmp";
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        char stem[64];
        std::snprintf(stem, sizeof stem, "wordstrip_%d_r%08x", static_cast<int>(::getpid()), random());
        const std::string link = base + "/OSL_PIPE_" + std::to_string(::getuid()) + "_" + stem;
        if (::symlink(folder.c_str(), link.c_str()) == 0) return PipeLink{link, std::string(stem) + "/uno"};
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}


class Keeper {
public:
    Keeper(std::string folder, PipeLink pipe, int listener) : folder_(std::move(folder)), pipe_(std::move(pipe)), listener_(listener) {}
    ~Keeper()
    {
        office_.End();
        ::close(listener_);
        ::unlink(pipe_.link.c_str());
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    int StartOffice() { return office_.Start(OfficeProgramDir(), pipe_.pipeName); }

    // Whatever a run asked; false when the keeper is to end.
    bool Serve(int client)
    {
        const auto request = ReceiveLine(client, 2000);
        if (!request) return true;
        if (*request == "stop") {
            SendLine(client, "stopping");
            office_.End();
            return false;
        }
        if (request->starts_with("office ")) {
            const pid_t dead = static_cast<pid_t>(std::atoll(request->c_str() + 7));
            // A run found this office hung or dead: it is replaced.
            if (dead > 0 && office_.Started() && dead == office_.Group()) office_.End();
            if (!office_.Started() || office_.Exited()) {
                office_.End();
                if (const int error = StartOffice(); error != 0) {
                    SendLine(client, "failed " + std::to_string(error));
                    return true;
                }
            }
            SendLine(client, "ready " + std::to_string(office_.Group()) + " " + pipe_.pipeName);
        }
        return true;
    }

    // An office that ended by itself is collected, so that no zombie holds its group.
    void Tidy()
    {
        if (office_.Started() && office_.Exited()) office_.End();
    }
    // The folder goes with the user's session (the runtime folder is removed at logout): so
    // does the keeper.
    bool FolderGone() const { return !IsPrivateFolder(folder_); }

    int Listener() const { return listener_; }

private:
    std::string folder_;
    PipeLink pipe_;
    int listener_;
    OfficeProcess office_;
};

void WriteAll(int fd, const std::string& text)
{
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

// Serves runs until the keeper is to end; returns the connection of a run that asked it to
// stop (to be closed last), or -1.
int ServeUntilTheEnd(Keeper& keeper, int lifeline, int signalled)
{
    for (;;) {
        pollfd fds[3] = {{keeper.Listener(), POLLIN, 0}, {signalled, POLLIN, 0}, {lifeline, POLLIN, 0}};
        const int ready = ::poll(fds, lifeline >= 0 ? 3 : 2, 1000);
        if (ready < 0 && errno != EINTR) return -1;
        if (fds[1].revents) return -1;
        if (lifeline >= 0 && fds[2].revents) {
            char buffer[64];
            const ssize_t n = ::read(lifeline, buffer, sizeof buffer);
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) return -1;
        }
        if (fds[0].revents & POLLIN) {
            const int client = ::accept4(keeper.Listener(), nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                ucred peer{};
                socklen_t size = sizeof peer;
                const bool ours = ::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
                if (ours && !keeper.Serve(client)) return client;
                ::close(client);
            }
        }
        keeper.Tidy();
        if (keeper.FolderGone()) return -1;
    }
}

} // namespace

int RunKeeper(const KeeperSetup& setup)
{
    std::signal(SIGPIPE, SIG_IGN);
    // Whatever the office makes is its user's alone: above all the pipe of its single
    // instance, which it makes in /tmp and through which it takes command lines. The runs it
    // serves give their outputs the modes they would have had (OfficeSession::OutputWritten).
    ::umask(077);
    const std::string folder = MakeResidentFolder();
    if (folder.empty()) return 3;
    const int listener = OpenControlSocket(ControlSocketPath(folder), true);
    const auto pipe = LinkPipeFolder(folder);
    if (listener < 0 || !pipe) {
        const int error = errno;
        if (listener >= 0) ::close(listener);
        if (pipe) ::unlink(pipe->link.c_str());
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        errno = error;
        return 3;
    }
    int signals[2];
    if (::pipe2(signals, O_CLOEXEC | O_NONBLOCK) != 0) return 3;
    g_signalPipe = signals[1];
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &action, nullptr);

    // Who asked the keeper to stop hears the end of the connection only once all is gone.
    int stopper = -1;
    {
        Keeper keeper(folder, *pipe, listener);
        if (setup.startAtOnce) keeper.StartOffice();
        if (setup.ready >= 0) WriteAll(setup.ready, folder + "\n");
        stopper = ServeUntilTheEnd(keeper, setup.lifeline, signals[0]);
    }
    if (stopper >= 0) ::close(stopper);
    return 0;
}

} // namespace wordstrip::office
