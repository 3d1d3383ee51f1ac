#include "PalmDatabase.h"

#include "text/Utf8Source.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace converters {

namespace {

constexpr uint32_t kPalmEpochOffset = 2082844800u; // 1904-01-01 to 1970-01-01 in seconds
constexpr size_t kHeaderSize = 78;
constexpr size_t kNameField = 32;

} // namespace

void PutU16(std::string& out, uint16_t v)
{
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v & 0xFF);
}

void PutU32(std::string& out, uint32_t v)
{
    PutU16(out, static_cast<uint16_t>(v >> 16));
    PutU16(out, static_cast<uint16_t>(v & 0xFFFF));
}

std::string DatabaseName(std::string_view title, std::string_view fallback)
{
    std::string name = folio::SourceBytesToCp1251(title.empty() ? fallback : title);
    const size_t nul = name.find('\0');
    if (nul != std::string::npos) name.resize(nul);
    if (name.size() > kNameField - 1) name.resize(kNameField - 1);
    return name;
}

std::string SerializePalmDatabaseHeader(const PalmDatabase& db)
{
    const uint32_t now = static_cast<uint32_t>(std::time(nullptr)) + kPalmEpochOffset;
    std::string out;
    out.reserve(kHeaderSize + 8 * db.records.size() + 2);

    std::string name = db.name.substr(0, kNameField - 1);
    name.resize(kNameField, '\0');
    out += name;
    PutU16(out, db.attributes);
    PutU16(out, db.version);
    PutU32(out, now); // created
    PutU32(out, now); // modified
    PutU32(out, 0);   // never backed up
    PutU32(out, 0);   // modification number
    PutU32(out, 0);   // no AppInfo block
    PutU32(out, 0);   // no SortInfo block
    out.append(db.type.substr(0, 4));
    out.append(db.creator.substr(0, 4));
    PutU32(out, 0); // unique id seed
    PutU32(out, 0); // next record list
    PutU16(out, static_cast<uint16_t>(db.records.size()));

    uint32_t offset = static_cast<uint32_t>(kHeaderSize + 8 * db.records.size() + 2);
    for (size_t i = 0; i < db.records.size(); ++i) {
        PutU32(out, offset);
        const uint32_t uid = db.uniqueIdBase + static_cast<uint32_t>(i);
        out += static_cast<char>(0x40); // dirty, as every writer marks a new record
        out += static_cast<char>((uid >> 16) & 0xFF);
        out += static_cast<char>((uid >> 8) & 0xFF);
        out += static_cast<char>(uid & 0xFF);
        offset += static_cast<uint32_t>(db.records[i].size());
    }
    PutU16(out, 0); // the traditional gap after the record list
    return out;
}

std::string SerializePalmDatabase(const PalmDatabase& db)
{
    std::string out = SerializePalmDatabaseHeader(db);
    for (const std::string& r : db.records) out += r;
    return out;
}

std::string WritePalmDatabase(const std::string& path, const PalmDatabase& db)
{
    const std::string header = SerializePalmDatabaseHeader(db);
    std::vector<std::string_view> pieces{header};
    for (const std::string& r : db.records) pieces.push_back(r);
    return WriteFileReplacing(path, pieces);
}

std::string WriteFileReplacing(const std::string& path, std::string_view bytes)
{
    return WriteFileReplacing(path, std::vector<std::string_view>{bytes});
}

std::string WriteFileReplacing(const std::string& path, const std::vector<std::string_view>& pieces)
{
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return std::string("cannot create a file beside ") + path + ": " + std::strerror(errno);
    const auto writeAll = [fd](std::string_view bytes) {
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
    };
    // Small pieces (records) gathered into large writes.
    constexpr size_t kBuffer = 1 << 20;
    std::string buffer;
    bool written = true;
    for (const std::string_view piece : pieces) {
        if (buffer.size() + piece.size() > kBuffer) {
            written = written && writeAll(buffer);
            buffer.clear();
        }
        if (piece.size() >= kBuffer) written = written && writeAll(piece);
        else buffer.append(piece);
    }
    written = written && writeAll(buffer);
    if (!written) {
        const std::string reason = std::strerror(errno);
        ::close(fd);
        ::unlink(temp.c_str());
        return "cannot write " + path + ": " + reason;
    }
    // mkstemp makes the file private; a book is an ordinary file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    if (::close(fd) != 0 || ::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string reason = std::strerror(errno);
        ::unlink(temp.c_str());
        return "cannot write " + path + ": " + reason;
    }
    return {};
}

bool ReadInputFile(const std::string& path, std::string& bytes, std::string& reason)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        reason = std::strerror(EISDIR);
        return false;
    }
    bytes.clear();
    if (st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            reason = std::strerror(errno);
            ::close(fd);
            return false;
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

} // namespace converters
