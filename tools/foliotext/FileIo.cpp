/*
 * Reads a whole descriptor, and writes a file either atomically or in place. WriteFileAtomically
 * creates a temporary beside the real target, lets the caller's FdWriter fill it, fixes its mode,
 * syncs it, closes it and renames it over the target. The temporary's name lives in a fixed global
 * buffer that SetTemporary changes only with every signal blocked. The handler installed by
 * RemoveTemporaryOnSignals can therefore unlink it, then re-raise the signal with its default
 * action. Targets that exist and are neither regular files nor directories skip the temporary and
 * are truncated and written directly.
 */
#include "FileIo.h"

#include "io/FileIO.h"
#include "io/TemporaryFiles.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace foliotext {

bool ReadFd(int fd, std::string& bytes, std::string& reason)
{
    struct stat st{};
    // For a regular file its size is reserved up front. It is only a hint: reading still goes on
    // until read returns 0.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) bytes.reserve(static_cast<size_t>(st.st_size));
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            reason = std::strerror(errno);
            return false;
        }
        bytes.append(chunk, static_cast<size_t>(n));
    }
}

bool WriteAll(int fd, const char* data, size_t size, std::string& reason)
{
    const char* p = data;
    size_t left = size;
    while (left > 0) {
        // write may accept fewer bytes than asked, so the loop resumes from `p`. Interrupted calls
        // are retried.
        const ssize_t n = write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            reason = std::strerror(errno);
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

namespace {

mode_t DefaultFileMode()
{
    // The umask can only be read by setting it, so it is put back at once. A mask of 022 gives
    // 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

} // namespace

namespace {

// The temporary file being written, for the signal handler: a fixed buffer, so the handler
// only reads memory and calls unlink.
char g_temporary[4096];

void RemoveTemporaryAndDie(int signal)
{
    if (g_temporary[0] != '\0') unlink(g_temporary);
    ::signal(signal, SIG_DFL);
    raise(signal);
}

// Sets or clears the temporary file's name with the signals held, so the handler never sees
// half a name.
void SetTemporary(const std::string& path)
{
    sigset_t all, old;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &old);
    // Names longer than 4095 bytes are cut so the terminating zero always fits.
    const size_t n = std::min(path.size(), sizeof g_temporary - 1);
    std::memcpy(g_temporary, path.data(), n);
    g_temporary[n] = '\0';
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

// Devices and FIFOs are written as they are, like a shell's redirection would.
bool WriteInPlace(const std::string& path, const FdWriter& write, std::string& reason)
{
    // There is no O_CREAT: the caller only comes here for an existing device or FIFO.
    const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    bool ok = write(fd, reason);
    // A close error replaces the reason only when writing succeeded, so the first failure's reason
    // is kept.
    if (close(fd) != 0 && ok) {
        ok = false;
        reason = std::strerror(errno);
    }
    return ok;
}

} // namespace

void RemoveTemporaryOnSignals()
{
    struct sigaction action {};
    action.sa_handler = RemoveTemporaryAndDie;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &action, nullptr);
}

bool WriteFileAtomically(const std::string& path, const FdWriter& write, std::string& reason)
{
    // Links are resolved so the temporary and the rename act in the real file's folder, and the
    // link itself stays a link.
    const std::filesystem::path target = folio::FollowLinks(path);
    struct stat st{};
    const bool exists = stat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return WriteInPlace(target, write, reason);

    folio::RemoveTemporariesOfGoneWriters(target.parent_path());
    std::string temp = folio::TemporaryFilePattern(target);
    sigset_t all, old;
    sigfillset(&all);
    // Signals stay blocked from mkstemp until the name is recorded. A signal then cannot arrive
    // while the file exists but its name is unknown to the handler.
    sigprocmask(SIG_BLOCK, &all, &old);
    const int fd = mkstemp(temp.data());
    // errno is saved before sigprocmask can change it.
    const int mkstempError = errno;
    if (fd >= 0) SetTemporary(temp);
    sigprocmask(SIG_SETMASK, &old, nullptr);
    if (fd < 0) {
        reason = std::strerror(mkstempError);
        return false;
    }
    // Keep an existing file's permissions; a new file gets the usual ones.
    const mode_t mode = exists ? (st.st_mode & 07777) : DefaultFileMode();
    bool ok = false;
    try {
        // The chain stops at the first failure. A writer that throws gets its temporary removed
        // and its name cleared before the exception goes on.
        ok = fchmod(fd, mode) == 0 && write(fd, reason) && fsync(fd) == 0;
    } catch (...) {
        close(fd);
        unlink(temp.c_str());
        SetTemporary({});
        throw;
    }
    // A writer that failed without a reason, or a failed fchmod or fsync, is described by errno.
    if (!ok && reason.empty()) reason = std::strerror(errno);
    if (close(fd) != 0 && ok) {
        ok = false;
        reason = std::strerror(errno);
    }
    // Renaming happens only after the data is synced and closed, so the target never holds part of
    // the new file.
    if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        reason = std::strerror(errno);
    }
    if (!ok) unlink(temp.c_str());
    SetTemporary({});
    return ok;
}

} // namespace foliotext
