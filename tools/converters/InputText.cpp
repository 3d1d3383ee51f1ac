/*
 * Reads a file through one raw descriptor. Open records a regular file's size and hints at
 * sequential reading. Read then fills pieces of the asked size in order until the end, and the
 * destructor closes the descriptor.
 */
#include "InputText.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace converters {

InputText::~InputText()
{
    if (fd_ >= 0) ::close(fd_);
}

bool InputText::Open(const std::string& path, std::string& reason)
{
    // O_CLOEXEC keeps the descriptor from passing to programs the process starts.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        reason = std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd_, &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            reason = std::strerror(EISDIR);
            return false;
        }
        // Only a regular file's size is kept; if fstat fails, the size stays empty and the open
        // still succeeds.
        if (S_ISREG(st.st_mode)) sizeWhenOpened_ = static_cast<uint64_t>(st.st_size);
    }
    // Read once from start to end: the kernel may read further ahead.
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    return true;
}

bool InputText::Read(size_t size, std::string& piece, std::string& reason)
{
    piece.resize(size);
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd_, piece.data() + got, size - got);
        // A zero read is the end: the piece is cut to what came, so reading at the very end gives
        // an empty piece and true.
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            reason = std::strerror(errno);
            piece.clear();
            return false;
        }
        got += static_cast<size_t>(n);
    }
    piece.resize(got);
    return true;
}

} // namespace converters
