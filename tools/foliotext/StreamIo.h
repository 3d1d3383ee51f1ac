#pragma once
// The engine's text streamed through foliotext: the input read a block at a time from its
// file descriptor, the book lines written through a fixed buffer. Failures end the run by
// exception, with the system's reason.

#include "text/FormatStream.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace foliotext {

struct ReadFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct WriteFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The bytes of a file descriptor from where it stands. Rewind goes back there; only a
// regular file can (see Seekable).
class FdByteSource : public folio::ByteSource {
public:
    explicit FdByteSource(int fd);
    bool Seekable() const { return start_ >= 0; }
    size_t Read(char* buffer, size_t capacity) override;
    void Rewind() override;

private:
    int fd_;
    long long start_ = -1;
};

// Book lines, each followed by CR LF, in cp1251 or UTF-8.
class FdLineSink : public folio::LineSink {
public:
    FdLineSink(int fd, bool utf8);
    void Line(std::string_view line) override;
    // Writes what is buffered.
    void Flush();

private:
    int fd_;
    bool utf8_;
    std::unique_ptr<char[]> buffer_;
    size_t size_ = 0;
};

} // namespace foliotext
