/*
 * Maps a regular file read-only and private, closing the descriptor right after, since the mapping
 * stays valid without it. An empty file is not mapped, because mmap rejects a length of 0, so
 * data_ stays null and data() gives an empty string.
 */
#include "io/MappedFile.h"

#include "io/Error.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace folio {

MappedFile::MappedFile(const std::string& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw Error("Не удаётся прочитать файл " + file + ": " + DescribeErrno(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int code = errno;
        ::close(fd);
        throw Error("Не удаётся прочитать файл " + file + ": " +
                    (S_ISREG(st.st_mode) ? DescribeErrno(code) : std::string("это не файл")));
    }
    size_ = static_cast<size_t>(st.st_size);
    if (size_ > 0) {
        void* p = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
        if (p == MAP_FAILED) {
            const int code = errno;
            ::close(fd);
            throw Error("Не удаётся прочитать файл " + file + ": " + DescribeErrno(code));
        }
        ::madvise(p, size_, MADV_SEQUENTIAL);
        data_ = p;
    }
    ::close(fd);
}

MappedFile::~MappedFile()
{
    // Unmaps only when a mapping was made, so an empty file needs nothing.
    if (data_) ::munmap(data_, size_);
}

void MappedFile::ReleasePages() const
{
    // A private read-only mapping never written: its pages come back from the file.
    if (data_) ::madvise(data_, size_, MADV_DONTNEED);
}

} // namespace folio
