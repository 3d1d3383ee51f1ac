/*
 * Makes, finds and talks to the private folders where resident offices live. MakeResidentFolder
 * picks a root (a private XDG_RUNTIME_DIR subfolder, else a per-user TMPDIR or /tmp folder),
 * removes folders whose keeper process is gone, then makes a new one. ConnectToKeeper opens the
 * folder's control socket only when the folder is private and the peer runs as this user.
 * AskForOffice and StopKeeper each send one newline-ended request over that socket and read one
 * answer line under a time limit.
 */
#include "ResidentFolder.h"

#include "ProcFile.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace wordstrip::office {
namespace {

constexpr std::string_view kFolderStem = "office-";

// A keeper is gone when no process has its id, or when only its zombie waits to be collected
// (by whichever process adopted it, which may take a while on a busy machine).
bool Gone(pid_t pid)
{
    // A name without a number parses to 0, and kill(0, 0) would probe this process group, so such
    // folders are never taken as gone.
    if (pid <= 0) return false;
    // EPERM means some process holds the id, so only ESRCH counts as gone.
    if (::kill(pid, 0) != 0) return errno == ESRCH;
    const std::string line = ReadProcFile("/proc/" + std::to_string(pid) + "/stat");
    // The stat file can come back empty because the process ended mid-read; kill is asked again to
    // decide.
    if (line.empty()) return ::kill(pid, 0) != 0 && errno == ESRCH;
    // The program's name may itself contain ')', so the last one is used: for "123 (a) b) Z 1 ..."
    // the state 'Z' sits two places after the last bracket.
    const size_t close = line.rfind(')'); // the state follows the program's name in brackets
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

// The folder of folders, made private when missing; empty when it cannot be had.
std::string ResidentRoot()
{
    std::string root;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime && IsPrivateFolder(runtime)) {
        root = std::string(runtime) + "/wordstrip";
    } else {
        const char* tmp = std::getenv("TMPDIR");
        root = std::string(tmp && *tmp ? tmp : "/tmp") + "/wordstrip-" + std::to_string(::getuid());
    }
    // An existing folder is accepted here, and the check below decides whether it may be used.
    if (::mkdir(root.c_str(), 0700) != 0 && errno != EEXIST) return {};
    // Somebody else's folder of that name (made before us in a shared folder) is never used.
    if (!IsPrivateFolder(root)) {
        errno = EACCES;
        return {};
    }
    return root;
}

// Folders whose keeper is gone (killed, or the machine's session ended abruptly).
void RemoveFoldersOfDeadKeepers(const std::string& root)
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(root, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(kFolderStem)) continue;
        // atoll stops at the first non-digit: "office-4321-Ab12Cd" gives 4321.
        const pid_t owner = static_cast<pid_t>(std::atoll(name.c_str() + kFolderStem.size()));
        std::error_code entryError;
        // The folder is checked again before removal, so a link or a foreign folder under the root
        // is left alone.
        if (Gone(owner) && IsPrivateFolder(entry.path().string())) std::filesystem::remove_all(entry.path(), entryError);
    }
}

} // namespace

bool IsPrivateFolder(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

std::string MakeResidentFolder()
{
    const std::string root = ResidentRoot();
    if (root.empty()) return {};
    RemoveFoldersOfDeadKeepers(root);
    // mkdtemp replaces the six X characters and makes the folder with mode 0700, e.g.
    // ROOT/office-4321-Ab12Cd.
    std::string pattern = root + "/" + std::string(kFolderStem) + std::to_string(::getpid()) + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}

std::string ControlSocketPath(const std::string& folder) { return folder + "/control"; }

int OpenControlSocket(const std::string& path, bool listen)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path and its terminating NUL must fit in sun_path, hence the equal size is refused too.
    if (path.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const auto* named = reinterpret_cast<const sockaddr*>(&address);
    const bool ok = listen ? ::bind(fd, named, sizeof address) == 0 && ::listen(fd, 16) == 0
                           : ::connect(fd, named, sizeof address) == 0;
    if (!ok) {
        // close may change errno, so the bind, listen or connect error is kept for the caller.
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

int ConnectToKeeper(const std::string& folder)
{
    if (!IsPrivateFolder(folder)) {
        errno = EACCES;
        return -1;
    }
    const int fd = OpenControlSocket(ControlSocketPath(folder), false);
    if (fd < 0) return -1;
    ucred peer{};
    socklen_t size = sizeof peer;
    // Refuses a socket at that path served by another user's process.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::getuid()) {
        ::close(fd);
        errno = EACCES;
        return -1;
    }
    return fd;
}

bool SendLine(int fd, const std::string& line)
{
    const std::string data = line + "\n";
    for (size_t done = 0; done < data.size();) {
        // MSG_NOSIGNAL turns a closed peer into an EPIPE failure instead of a SIGPIPE.
        const ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        // A return of 0 also counts as failure, so the loop cannot spin without progress.
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

std::optional<std::string> ReceiveLine(int fd, int timeoutMs)
{
    // One deadline covers the whole line; each poll waits only for the time still left.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string line;
    while (line.size() < 4096) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0) return std::nullopt;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return std::nullopt;
        char c = 0;
        // One byte per read, so nothing after the line break is taken from the socket.
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        if (c == '\n') return line;
        line += c;
    }
    // A line of 4096 bytes without a break is given up on.
    return std::nullopt;
}

std::optional<ResidentLease> AskForOffice(const std::string& folder, pid_t deadGroup)
{
    const int fd = ConnectToKeeper(folder);
    if (fd < 0) return std::nullopt;
    std::optional<ResidentLease> lease;
    // The keeper only starts the office here; it never waits for it, so it answers at once.
    if (SendLine(fd, "office " + std::to_string(deadGroup > 0 ? deadGroup : 0))) {
        // The expected answer is "ready GROUP PIPE", e.g. "ready 5678 wordstrip_42_r0a1b2c3d/uno"
        // gives group 5678 and that pipe name; any other answer, such as "failed N", leaves the
        // lease empty.
        if (const auto answer = ReceiveLine(fd, 10000); answer && answer->starts_with("ready ")) {
            const std::string rest = answer->substr(6);
            const size_t blank = rest.find(' ');
            if (blank != std::string::npos) {
                ResidentLease l;
                l.group = static_cast<pid_t>(std::atoll(rest.substr(0, blank).c_str()));
                l.pipeName = rest.substr(blank + 1);
                if (l.group > 0 && !l.pipeName.empty()) lease = l;
            }
        }
    }
    ::close(fd);
    return lease;
}

bool StopKeeper(const std::string& folder)
{
    const int fd = ConnectToKeeper(folder);
    if (fd < 0) return false;
    bool stopped = false;
    if (SendLine(fd, "stop")) {
        // The keeper closes the connection once its office is gone.
        const auto answer = ReceiveLine(fd, 20000);
        stopped = answer && *answer == "stopping";
        char c;
        pollfd p{fd, POLLIN, 0};
        // Reads until end of file or 20 seconds of silence, so the caller returns only after the
        // keeper has closed the connection.
        while (::poll(&p, 1, 20000) > 0 && ::read(fd, &c, 1) > 0) {
        }
    }
    ::close(fd);
    return stopped;
}

} // namespace wordstrip::office
