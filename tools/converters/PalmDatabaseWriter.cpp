/*
 * Writes a Palm database through a temporary file beside the target. Open makes the temporary, and
 * Add gathers records in a buffer that is flushed to the file from recordsStart_ on. Rewrite
 * patches a record where it lies, in the file or in the buffer, and Commit writes the header and
 * renames the temporary over the target. A failure closes and deletes the temporary through
 * Discard, and every later call returns a failure text; the destructor does the same for a writer
 * that was never committed.
 */
#include "PalmDatabaseWriter.h"

#include "io/TemporaryFiles.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace converters {

namespace {

// Records are gathered into writes of about this size.
constexpr size_t kBuffer = 1 << 20;

// A write may take fewer bytes than asked, so this loops and retries on EINTR; on any other error
// it returns false with errno left for the caller's message.
bool WriteAll(int fd, std::string_view bytes)
{
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// pwrite leaves the file position alone, so each write lands at the offset given whatever was
// written before.
bool WriteAllAt(int fd, std::string_view bytes, uint64_t at)
{
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(at));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
        at += static_cast<uint64_t>(n);
    }
    return true;
}

} // namespace

// The records' place comes from the expected count: 10 expected records leave 78 + 80 + 2 = 160
// bytes before them.
PalmDatabaseWriter::PalmDatabaseWriter(std::string path, PalmDatabase header, size_t expectedRecords)
    : path_(std::move(path)), header_(std::move(header)), recordsStart_(PalmDatabaseHeaderSize(expectedRecords))
{
}

PalmDatabaseWriter::~PalmDatabaseWriter() { Discard(); }

void PalmDatabaseWriter::Discard()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    // After a successful Commit temp_ is empty, so the book left at the target is not removed.
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

std::string PalmDatabaseWriter::Failure(const std::string& reason)
{
    Discard();
    return "cannot write " + path_ + ": " + reason;
}

std::string PalmDatabaseWriter::Failed() const { return "cannot write " + path_ + ": the book was given up"; }

std::string PalmDatabaseWriter::Open()
{
    // The book is renamed over the target: a device or a pipe there would be replaced by it.
    struct stat st {};
    // lstat does not follow a link, so a link or a regular file is accepted and anything else is
    // refused before any temporary is made.
    if (::lstat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
        return "cannot write " + path_ + ": " + (S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not an ordinary file");
    // Named with this process's id: what a killed run leaves goes with the next run here.
    const std::filesystem::path target(path_);
    folio::RemoveTemporariesOfGoneWriters(target.has_parent_path() ? target.parent_path() : ".");
    std::string temp = folio::TemporaryFilePattern(target);
    fd_ = ::mkstemp(temp.data());
    if (fd_ < 0) return std::string("cannot create a file beside ") + path_ + ": " + std::strerror(errno);
    temp_ = std::move(temp);
    buffer_.reserve(kBuffer);
    return {};
}

std::string PalmDatabaseWriter::Add(std::string_view record)
{
    if (fd_ < 0) return Failed();
    // A record is either all in the buffer or all in the file (see Rewrite).
    if (buffer_.size() + record.size() > kBuffer) {
        if (std::string reason = Flush(); !reason.empty()) return reason;
    }
    buffer_.append(record);
    sizes_.push_back(static_cast<uint32_t>(record.size()));
    return {};
}

std::string PalmDatabaseWriter::Flush()
{
    if (!WriteAllAt(fd_, buffer_, recordsStart_ + written_)) return Failure(std::strerror(errno));
    written_ += buffer_.size();
    buffer_.clear();
    return {};
}

std::string PalmDatabaseWriter::Rewrite(size_t index, std::string_view bytes)
{
    if (fd_ < 0) return Failed();
    // The size must stay the same, so the offsets of the later records, summed from sizes_, remain
    // correct.
    if (index >= sizes_.size() || bytes.size() != sizes_[index]) return Failure("a record changed its size");
    uint64_t at = 0;
    for (size_t i = 0; i < index; ++i) at += sizes_[i];
    // Since Add never splits a record, an offset at or past written_ means the record lies wholly
    // in the buffer.
    if (at >= written_) {
        buffer_.replace(at - written_, bytes.size(), bytes);
        return {};
    }
    if (!WriteAllAt(fd_, bytes, recordsStart_ + at)) return Failure(std::strerror(errno));
    return {};
}

// This is used when the record count differs from the one expected, because the list then needs a
// different room. The header and records go into a new temporary, and the old one is dropped only
// after the copy succeeds.
std::string PalmDatabaseWriter::CopyRecordsToNewTemporary()
{
    std::string temp = folio::TemporaryFilePattern(std::filesystem::path(path_));
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return Failure(std::strerror(errno));
    const auto give_up = [&](int error) {
        ::close(fd);
        ::unlink(temp.c_str());
        return Failure(std::strerror(error));
    };
    if (!WriteAll(fd, SerializePalmDatabaseHeader(header_, sizes_))) return give_up(errno);
    std::string piece(kBuffer, '\0');
    for (uint64_t at = 0; at < written_;) {
        const ssize_t n = ::pread(fd_, piece.data(), std::min<uint64_t>(kBuffer, written_ - at),
                                  static_cast<off_t>(recordsStart_ + at));
        if (n < 0 && errno == EINTR) continue;
        // A zero read before written_ bytes are copied is treated as EIO.
        if (n <= 0) return give_up(n < 0 ? errno : EIO);
        if (!WriteAll(fd, std::string_view(piece.data(), static_cast<size_t>(n)))) return give_up(errno);
        at += static_cast<uint64_t>(n);
    }
    Discard();
    fd_ = fd;
    temp_ = std::move(temp);
    return {};
}

std::string PalmDatabaseWriter::Commit()
{
    if (fd_ < 0) return Failed();
    if (std::string reason = Flush(); !reason.empty()) return reason;
    // The count matched the expectation, so the header fills the room left for it at offset 0
    // exactly.
    if (PalmDatabaseHeaderSize(sizes_.size()) == recordsStart_) {
        if (!WriteAllAt(fd_, SerializePalmDatabaseHeader(header_, sizes_), 0)) return Failure(std::strerror(errno));
    } else if (std::string reason = CopyRecordsToNewTemporary(); !reason.empty()) {
        return reason;
    }
    // mkstemp makes the file private; a book is an ordinary file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);
    const int fd = fd_;
    // fd_ is cleared before close so that a failed close or rename, which goes through Failure and
    // Discard, does not close the descriptor again; Discard still unlinks the temporary.
    fd_ = -1;
    if (::close(fd) != 0 || ::rename(temp_.c_str(), path_.c_str()) != 0) return Failure(std::strerror(errno));
    temp_.clear();
    return {};
}

} // namespace converters
