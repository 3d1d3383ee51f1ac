/*
 * FdByteSource reads its descriptor, retrying interrupted reads. For a regular file it remembers
 * the starting offset so Rewind can seek back; other inputs throw on Rewind. FdLineSink converts
 * each line to UTF-8 when asked, adds CR LF, and gathers lines in a 256 KiB buffer written with
 * WriteAll. Failures become ReadFailure or WriteFailure, and the caller must call Flush to write
 * the last buffered lines.
 */
#include "StreamIo.h"

#include "FileIo.h"

#include "text/Cp1251.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace foliotext {
namespace {

constexpr size_t kSinkSize = 1 << 18;

} // namespace

FdByteSource::FdByteSource(int fd) : fd_(fd)
{
    struct stat st{};
    // Other inputs keep start_ at -1, which makes them unseekable.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) start_ = lseek(fd, 0, SEEK_CUR);
}

size_t FdByteSource::Read(char* buffer, size_t capacity)
{
    for (;;) {
        const ssize_t n = read(fd_, buffer, capacity);
        if (n >= 0) return static_cast<size_t>(n);
        if (errno != EINTR) throw ReadFailure(std::strerror(errno));
    }
}

void FdByteSource::Rewind()
{
    if (start_ < 0 || lseek(fd_, static_cast<off_t>(start_), SEEK_SET) < 0)
        throw ReadFailure("the input cannot be read twice");
}

FdLineSink::FdLineSink(int fd, bool utf8) : fd_(fd), utf8_(utf8), buffer_(std::make_unique<char[]>(kSinkSize)) {}

void FdLineSink::Line(std::string_view line)
{
    std::string utf8;
    if (utf8_) {
        utf8 = folio::cp1251::ToUtf8(line);
        line = utf8;
    }
    // The 2 is for CR LF. A line that would not fit even in an empty buffer is written directly,
    // and only its CR LF is buffered.
    if (size_ + line.size() + 2 > kSinkSize) {
        Flush();
        if (line.size() + 2 > kSinkSize) {
            std::string reason;
            if (!WriteAll(fd_, line.data(), line.size(), reason)) throw WriteFailure(reason);
            line = {};
        }
    }
    if (!line.empty()) std::memcpy(buffer_.get() + size_, line.data(), line.size()); // an empty view may hold no pointer
    size_ += line.size();
    buffer_[size_++] = '\r';
    buffer_[size_++] = '\n';
}

void FdLineSink::Flush()
{
    std::string reason;
    if (!WriteAll(fd_, buffer_.get(), size_, reason)) throw WriteFailure(reason);
    size_ = 0;
}

} // namespace foliotext
