/*
 * Streams bytes into a temporary file made with mkstemp beside the target. On Commit it closes
 * that file and renames it over the target. The destructor removes the temporary file unless
 * Commit reached the end of the rename.
 */
#include "ebook/StreamedFile.h"

#include "io/Error.h"
#include "io/FileIO.h"
#include "io/TemporaryFiles.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace folio {

// Links are followed first, so the rename replaces the file a link points to and not the link
// itself.
StreamedFile::StreamedFile(const std::string& file) : file_(FollowLinks(file).string())
{
    const std::filesystem::path target = file_;
    RemoveTemporariesOfGoneWriters(target.parent_path());
    std::string pattern = TemporaryFilePattern(target);
    fd_ = ::mkstemp(pattern.data());
    if (fd_ < 0) fail(errno);
    temporary_ = pattern;
    struct stat st {};
    // The new file keeps the permission bits of the file it replaces, or 0644 when there is none
    // yet.
    const mode_t mode = ::stat(file_.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    if (::fchmod(fd_, mode) != 0) fail(errno);
}

StreamedFile::~StreamedFile()
{
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
}

void StreamedFile::fail(int code)
{
    throw Error("Не удалось записать " + file_ + ": " + DescribeErrno(code));
}

void StreamedFile::Write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        // write may take fewer bytes than asked; the loop goes on with the rest, and retries when
        // interrupted.
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

void StreamedFile::Commit()
{
    const int fd = fd_;
    // fd_ is cleared before close, so a failing close is not repeated by the destructor. If the
    // rename fails, committed_ stays false and the destructor removes the temporary file.
    fd_ = -1;
    if (::close(fd) != 0) fail(errno);
    if (::rename(temporary_.c_str(), file_.c_str()) != 0) fail(errno);
    committed_ = true;
}

} // namespace folio
