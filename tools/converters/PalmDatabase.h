#pragma once
// The Palm database container that both book formats live in: a 78-byte header (name,
// attributes, dates, type and creator), the record list, and the records. All numbers are
// big-endian.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace converters {

// The record list counts its records in 16 bits.
inline constexpr size_t kMaxPalmRecords = 65535;

struct PalmDatabase {
    std::string name;            // at most 31 bytes are stored (see DatabaseName)
    uint16_t attributes = 0;
    uint16_t version = 0;
    std::string type;            // 4 characters: "TEXt", "zTXT"
    std::string creator;         // 4 characters: "REAd", "GPlm"
    uint32_t uniqueIdBase = 0;   // record i gets uniqueIdBase + i
};

// The bytes before the first record: the header, a list of `records` records and the gap.
uint64_t PalmDatabaseHeaderSize(size_t records);
// The header and the record list of records of these sizes, the dates now (counted from
// 1904 as Palm devices count them): the records follow them in the file.
std::string SerializePalmDatabaseHeader(const PalmDatabase& db, const std::vector<uint32_t>& recordSizes);

// A book title as a database name: a title in UTF-8 becomes cp1251 (the books are cp1251
// like their text), then it is cut to the 31 bytes the header holds beside its NUL.
// An empty title gives `fallback` (cut the same way).
std::string DatabaseName(std::string_view title, std::string_view fallback);

void PutU16(std::string& out, uint16_t v);
void PutU32(std::string& out, uint32_t v);

// True when both paths name one existing file (however spelt, through links too): a book
// written there would replace its own text.
bool SameFile(const std::string& a, const std::string& b);

} // namespace converters
