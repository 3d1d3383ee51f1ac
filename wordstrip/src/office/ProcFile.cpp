/*
 * Reads a /proc file whole with plain open and read calls, returning an empty string when opening
 * fails.
 */
#include "ProcFile.h"

#include <fcntl.h>
#include <unistd.h>

namespace wordstrip::office {

std::string ReadProcFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string bytes;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    // A failed read after some bytes still yields empty, not partial content.
    return n < 0 ? std::string() : bytes;
}

} // namespace wordstrip::office
