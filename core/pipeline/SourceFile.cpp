/*
 * Checks that a would-be source is a regular file within a byte bound, then reads it under that
 * bound. SourceFileProblem checks the path with stat, for messages. SourceFileReader checks the
 * already opened descriptor with fstat; both use StatusProblem. The reader then counts the bytes
 * it reads and throws once the count passes the bound, which catches a file that grows after the
 * check. ReadSourceBytes drives the reader to the end and collects everything into one string.
 */
#include "pipeline/SourceFile.h"

#include "io/Error.h"
#include "settings/AppSettings.h"
#include "text/FileNameText.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace folio {

namespace {

constexpr std::uint64_t kMegabyte = 1024 * 1024;

std::string KindOf(mode_t mode)
{
    if (S_ISDIR(mode)) return "папка";
    if (S_ISFIFO(mode)) return "канал";
    if (S_ISSOCK(mode)) return "сокет";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "устройство";
    return "не обычный файл";
}

// Empty when the file's status allows it as a source.
std::string StatusProblem(const std::string& path, const struct stat& st, std::uint64_t maxBytes)
{
    const std::string file = FileNameToUtf8(path);
    if (!S_ISREG(st.st_mode))
        return "Файл " + file + " не может быть источником: это " + KindOf(st.st_mode) + ", а не обычный файл.";
    // The message rounds the size up and the limit down: 1,500,000 bytes gives (1500000 + 1048575)
    // / 1048576 = 2 MB.
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        return "Файл " + file + " слишком велик для источника: " +
               std::to_string((static_cast<std::uint64_t>(st.st_size) + kMegabyte - 1) / kMegabyte) +
               " МБ, а допустимо не больше " + std::to_string(maxBytes / kMegabyte) +
               " МБ ([options] \"maxsourcemb\" в folioset.ini).";
    return {};
}

} // namespace

std::uint64_t DefaultMaxSourceBytes()
{
    return static_cast<std::uint64_t>(appkeys::OptionsMaxSourceMb.defaultValue) * kMegabyte;
}

std::uint64_t MaxSourceBytes(const IniFile& settings)
{
    const int megabytes = Read(settings, appkeys::OptionsMaxSourceMb);
    // A value of 0 or below counts as 1, so the bound is never under 1048576 bytes.
    return static_cast<std::uint64_t>(megabytes < 1 ? 1 : megabytes) * kMegabyte;
}

std::string SourceFileProblem(const std::string& file, std::uint64_t maxBytes)
{
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file passes.
    if (::stat(file.c_str(), &st) != 0)
        return "Файл " + FileNameToUtf8(file) + " не может быть источником: " + DescribeErrno(errno) + ".";
    return StatusProblem(file, st, maxBytes);
}

SourceFileReader::SourceFileReader(const std::string& file, std::uint64_t maxBytes) : file_(file), maxBytes_(maxBytes)
{
    // O_NONBLOCK: opening a FIFO does not wait for a writer; the check below refuses it.
    fd_ = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) throw Error("Не удалось прочитать " + FileNameToUtf8(file) + ": " + DescribeErrno(errno));
    struct stat st {};
    std::string problem;
    if (::fstat(fd_, &st) != 0) problem = "Не удалось прочитать " + FileNameToUtf8(file) + ": " + DescribeErrno(errno);
    else problem = StatusProblem(file, st, maxBytes);
    // The descriptor is closed here before throwing, because the destructor does not run for an
    // object whose constructor threw.
    if (!problem.empty()) {
        ::close(fd_);
        throw Error(problem);
    }
    openedSize_ = static_cast<std::uint64_t>(st.st_size);
}

SourceFileReader::~SourceFileReader() { ::close(fd_); }

size_t SourceFileReader::Read(char* buffer, size_t capacity)
{
    // One byte past the bound is enough to tell a file that grew while it was read.
    capacity = static_cast<size_t>(std::min<std::uint64_t>(capacity, maxBytes_ + 1 - read_));
    for (;;) {
        const ssize_t n = capacity == 0 ? 0 : ::read(fd_, buffer, capacity);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw Error("Не удалось прочитать " + FileNameToUtf8(file_) + ": " + DescribeErrno(errno));
        read_ += static_cast<std::uint64_t>(n);
        if (read_ > maxBytes_) {
            struct stat st {};
            // A made-up regular status carrying the byte count reuses StatusProblem's size
            // message.
            st.st_mode = S_IFREG;
            st.st_size = static_cast<off_t>(read_);
            throw Error(StatusProblem(file_, st, maxBytes_));
        }
        return static_cast<size_t>(n);
    }
}

void SourceFileReader::Rewind()
{
    if (::lseek(fd_, 0, SEEK_SET) < 0)
        throw Error("Не удалось прочитать " + FileNameToUtf8(file_) + ": " + DescribeErrno(errno));
    // Resetting the count gives a second pass the full bound again.
    read_ = 0;
}

std::string ReadSourceBytes(const std::string& file, std::uint64_t maxBytes)
{
    SourceFileReader reader(file, maxBytes);
    std::string bytes;
    // One spare byte lets the final read that returns 0 happen without a resize when the file did
    // not change.
    bytes.resize(static_cast<size_t>(reader.OpenedSize()) + 1); // the read that finds the end needs room
    size_t have = 0;
    for (;;) {
        if (have == bytes.size()) {
            // A file that grows while it is read: still within the bound (the reader says when not).
            bytes.resize(bytes.size() + 65536);
        }
        const size_t n = reader.Read(bytes.data() + have, bytes.size() - have);
        if (n == 0) break;
        have += n;
    }
    bytes.resize(have);
    return bytes;
}

} // namespace folio
