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
    return static_cast<std::uint64_t>(megabytes < 1 ? 1 : megabytes) * kMegabyte;
}

std::string SourceFileProblem(const std::string& file, std::uint64_t maxBytes)
{
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0)
        return "Файл " + FileNameToUtf8(file) + " не может быть источником: " + DescribeErrno(errno) + ".";
    return StatusProblem(file, st, maxBytes);
}

std::string ReadSourceBytes(const std::string& file, std::uint64_t maxBytes)
{
    // O_NONBLOCK: opening a FIFO does not wait for a writer; the check below refuses it.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) throw Error("Не удалось прочитать " + FileNameToUtf8(file) + ": " + DescribeErrno(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw Error("Не удалось прочитать " + FileNameToUtf8(file) + ": " + DescribeErrno(errno));
    if (std::string problem = StatusProblem(file, st, maxBytes); !problem.empty()) throw Error(problem);

    std::string bytes;
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t have = 0;
    for (;;) {
        if (have == bytes.size()) {
            // A file that grows while it is read: still within the bound.
            if (bytes.size() >= maxBytes + 1) break;
            bytes.resize(static_cast<size_t>(std::min<std::uint64_t>(maxBytes + 1, bytes.size() + 65536)));
        }
        const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw Error("Не удалось прочитать " + FileNameToUtf8(file) + ": " + DescribeErrno(errno));
        if (n == 0) break;
        have += static_cast<size_t>(n);
    }
    if (have > maxBytes) {
        st.st_size = static_cast<off_t>(have);
        throw Error(StatusProblem(file, st, maxBytes));
    }
    bytes.resize(have);
    return bytes;
}

} // namespace folio
