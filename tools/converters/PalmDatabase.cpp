/*
 * Builds the bytes that come before a Palm database's records: the fixed header, one list entry
 * per record holding its offset and unique id, and a two-byte gap. The helpers write numbers
 * big-endian and turn a title into a stored name. Offsets are summed from the given sizes, so the
 * records must follow in that order.
 */
#include "PalmDatabase.h"

#include "text/Utf8Source.h"

#include <ctime>
#include <filesystem>

namespace converters {

namespace {

constexpr uint32_t kPalmEpochOffset = 2082844800u; // 1904-01-01 to 1970-01-01 in seconds
constexpr size_t kHeaderSize = 78;
constexpr size_t kNameField = 32;

} // namespace

void PutU16(std::string& out, uint16_t v)
{
    // The high byte goes first: 0x1234 is written as 0x12, then 0x34.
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
    // A NUL inside the converted title ends the name there, since the stored field ends at its
    // first NUL.
    const size_t nul = name.find('\0');
    if (nul != std::string::npos) name.resize(nul);
    if (name.size() > kNameField - 1) name.resize(kNameField - 1);
    return name;
}

// For 3 records: 78 + 3 × 8 + 2 = 104 bytes.
uint64_t PalmDatabaseHeaderSize(size_t records) { return kHeaderSize + 8 * uint64_t(records) + 2; }

std::string SerializePalmDatabaseHeader(const PalmDatabase& db, const std::vector<uint32_t>& recordSizes)
{
    const uint32_t now = static_cast<uint32_t>(std::time(nullptr)) + kPalmEpochOffset;
    std::string out;
    out.reserve(PalmDatabaseHeaderSize(recordSizes.size()));

    // Cut to 31 bytes, then padded with NULs to 32, so the field's last byte is NUL even for a
    // name not made by DatabaseName.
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
    PutU16(out, static_cast<uint16_t>(recordSizes.size()));

    // The first record starts right after the gap: for records of 100 and 50 bytes, the offsets
    // are 96 and 196.
    uint32_t offset = static_cast<uint32_t>(PalmDatabaseHeaderSize(recordSizes.size()));
    for (size_t i = 0; i < recordSizes.size(); ++i) {
        PutU32(out, offset);
        // Only the low 24 bits of the id are stored, after the attribute byte.
        const uint32_t uid = db.uniqueIdBase + static_cast<uint32_t>(i);
        out += static_cast<char>(0x40); // dirty, as every writer marks a new record
        out += static_cast<char>((uid >> 16) & 0xFF);
        out += static_cast<char>((uid >> 8) & 0xFF);
        out += static_cast<char>(uid & 0xFF);
        offset += recordSizes[i];
    }
    PutU16(out, 0); // the traditional gap after the record list
    return out;
}

bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code ec;
    // The error_code form gives false, not an exception, when either path does not exist.
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

} // namespace converters
