#pragma once
// PalmDoc text records: the text cut into records of 4,096 bytes (the last one shorter),
// each compressed on its own with the PalmDoc LZ77 scheme.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace converters {

inline constexpr size_t kPalmDocRecordSize = 4096;

// One record's compressed bytes (`text` at most kPalmDocRecordSize bytes). The parse is
// optimal for the format's token costs: every choice between a literal, a space pair, a
// back-reference and an escaped run is made by dynamic programming over the record.
std::string CompressPalmDocRecord(std::string_view text);

// The inverse, for tests and checks: throws std::runtime_error on malformed input.
std::string DecompressPalmDocRecord(std::string_view record);

// Every record of the text, compressed, using up to `threads` threads.
std::vector<std::string> CompressPalmDocText(std::string_view text, unsigned threads);

// Record 0 of the book (16 bytes: compression 2, text length, record count, record size
// 4096, position 0); the text records follow it.
std::string PalmDocHeaderRecord(uint64_t textSize, size_t textRecords);

} // namespace converters
