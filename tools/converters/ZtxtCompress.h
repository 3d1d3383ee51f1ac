#pragma once
// zTXT books (Weasel Reader's format, version 1.44) in random-access mode: the text cut
// into 8 KB blocks, one zlib stream over them with a full flush after every block, so
// that every record after the first inflates on its own.

#include <string>
#include <string_view>
#include <vector>

namespace converters {

inline constexpr size_t kZtxtRecordSize = 8192;

// Record 0 (32 bytes: version 1.44, record count, text size, record size, flags "random
// access", the CRC32 of the data records) followed by the data records. An empty text gets
// one data record holding only the stream's header, which inflates to nothing.
// Throws std::runtime_error when zlib fails.
std::vector<std::string> ZtxtRecords(std::string_view text);

} // namespace converters
