/*
 * Reads whole files through POSIX descriptors and replaces files by writing a temporary beside the
 * target and renaming it over. AtomicFileWriter follows links once when constructed, removes
 * leftover temporaries of gone writers from that folder, creates its temporary with mkstemp and
 * buffers writes. Commit flushes, closes and renames, and the destructor unlinks any temporary
 * that was not renamed. A PathLockHandover spans the close and rename so that a lock this thread
 * holds on the file passes to the new one. Failures throw folio::Error naming the path as the
 * caller gave it.
 */
#include "io/FileIO.h"

#include "io/Error.h"
#include "io/PathLock.h"
#include "io/TemporaryFiles.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace folio {
namespace {

// Atomic so that setting it and loading it in Commit on different threads do not race; null skips
// the call.
std::atomic<BeforeRenameHook> beforeRenameHook{nullptr};

std::string quoted(const std::filesystem::path& p) { return "\"" + p.string() + "\""; }

[[noreturn]] void failOpen(const std::filesystem::path& file, int code)
{
    throw Error("Не удаётся открыть файл " + quoted(file) + ": " + DescribeErrno(code));
}

[[noreturn]] void failWrite(const std::filesystem::path& file, int code)
{
    throw Error("Не удаётся записать файл " + quoted(file) + ": " + DescribeErrno(code));
}

// Reads everything from fd; returns errno on failure, 0 on success.
int readAll(int fd, std::string& out)
{
    char buf[65536];
    // Loops until read returns 0 at end of file; EINTR retries, and any other error returns errno
    // with the bytes read so far left in out.
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) return 0;
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        out.append(buf, static_cast<size_t>(n));
    }
}

int writeAll(int fd, std::string_view bytes)
{
    // write may take fewer bytes than asked: after 1000 of 4096 bytes the prefix is dropped and
    // the loop goes on from byte 1000.
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
}

std::optional<std::string> readFile(const std::filesystem::path& file, bool missingIsError)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Only a missing file with missingIsError false gives nullopt; permission and other errors
        // always throw.
        if (errno == ENOENT && !missingIsError) return std::nullopt;
        failOpen(file, errno);
    }
    struct stat st {};
    // Opening a folder read-only succeeds, so fstat is what catches it and reports EISDIR.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        failOpen(file, EISDIR);
    }
    std::string bytes;
    // The size is only a hint for reserve; reading goes on to end of file, so a file that grew
    // meanwhile is read whole.
    if (st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
    const int code = readAll(fd, bytes);
    ::close(fd);
    if (code != 0) failOpen(file, code);
    return bytes;
}

// The file a path finally names: symbolic links are followed (relative ones from their own
// folder), so a write replaces the target and the links stay links.
} // namespace

std::filesystem::path FollowLinks(std::filesystem::path file)
{
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(file, ec))) return file;
        const std::filesystem::path target = std::filesystem::read_symlink(file, ec);
        if (ec) return file;
        // A relative target is joined to the link's own folder: link "/d/a" pointing at "b" gives
        // "/d/b".
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    return file; // a loop: the rename fails on it and names the file
}

std::string ReadWholeFile(const std::filesystem::path& file) { return *readFile(file, true); }

std::optional<std::string> ReadFileIfExists(const std::filesystem::path& file) { return readFile(file, false); }

namespace {
// 1 << 18 is 262144 bytes.
constexpr size_t kWriteBufferSize = 1 << 18;
}

AtomicFileWriter::AtomicFileWriter(const std::filesystem::path& named) : named_(named), file_(FollowLinks(named))
{
    RemoveTemporariesOfGoneWriters(file_.parent_path());
    std::string pattern = TemporaryFilePattern(file_);
    // mkstemp replaces the XXXXXX inside pattern, so pattern then holds the real temporary name.
    fd_ = ::mkstemp(pattern.data());
    if (fd_ < 0) failWrite(named_, errno);
    temporary_ = pattern;
    // Keep the mode of the file being replaced; a new file gets the usual 0644.
    struct stat st {};
    // stat follows links, and the mask keeps the permission bits together with setuid, setgid and
    // sticky.
    const mode_t mode = ::stat(file_.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    // A constructor that throws gets no destructor call, so the temporary is closed and unlinked
    // here.
    if (::fchmod(fd_, mode) != 0) {
        const int code = errno;
        ::close(fd_);
        ::unlink(temporary_.c_str());
        failWrite(named_, code);
    }
}

AtomicFileWriter::~AtomicFileWriter()
{
    if (fd_ >= 0) ::close(fd_);
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void AtomicFileWriter::Flush()
{
    // On error this throws before the clear, so the buffer keeps its bytes.
    if (const int code = writeAll(fd_, buffer_)) failWrite(named_, code);
    buffer_.clear();
}

void AtomicFileWriter::Write(std::string_view bytes)
{
    // Buffer 200000 bytes plus 100000 more exceeds 262144: the buffer is flushed and the 100000
    // are buffered; a 300000-byte write goes straight to the file after the flush, keeping the
    // order.
    if (buffer_.size() + bytes.size() > kWriteBufferSize) {
        if (!buffer_.empty()) Flush();
        if (bytes.size() >= kWriteBufferSize) {
            if (const int code = writeAll(fd_, bytes)) failWrite(named_, code);
            return;
        }
    }
    if (buffer_.capacity() < kWriteBufferSize) buffer_.reserve(kWriteBufferSize);
    buffer_.append(bytes);
}

void AtomicFileWriter::WriteLine(std::string_view line)
{
    Write(line);
    Write("\r\n");
}

void AtomicFileWriter::Commit()
{
    // The first error is kept, but the descriptor is still closed; a close error counts only when
    // writing succeeded.
    int code = writeAll(fd_, buffer_);
    buffer_.clear();
    {
        // A file this thread holds locked stays locked once the new one has taken its place.
        PathLockHandover handover(file_, fd_);
        if (::close(fd_) != 0 && code == 0) code = errno;
        // Marks the descriptor closed so the destructor does not close it again.
        fd_ = -1;
        if (code == 0) {
            if (auto hook = beforeRenameHook.load()) hook(temporary_);
            if (::rename(temporary_.c_str(), file_.c_str()) != 0) code = errno;
            else {
                handover.Renamed();
                // After the rename the temporary's name is the target's file, so clearing it stops
                // the destructor from unlinking the new file.
                temporary_.clear();
            }
        }
    }
    // Thrown after the handover has gone out of scope.
    if (code != 0) failWrite(named_, code); // the destructor removes the temporary
}

void WriteFileAtomic(const std::filesystem::path& file, std::string_view bytes)
{
    AtomicFileWriter writer(file);
    writer.Write(bytes);
    writer.Commit();
}

void SetBeforeRenameHookForTesting(BeforeRenameHook hook) { beforeRenameHook = hook; }

} // namespace folio
