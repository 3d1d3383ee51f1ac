#pragma once
// zTXT books (Weasel Reader's format, version 1.44) in random-access mode: the text cut
// into 8 KB blocks, one zlib stream over them with a full flush after every block, so
// that every record after the first inflates on its own.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include <zlib.h>

namespace converters {

inline constexpr size_t kZtxtRecordSize = 8192;

class Deflater;

// The data records of a text handed over a piece at a time. A full flush leaves zlib with
// nothing of the blocks before, so each block is deflated on its own (the first one with
// the stream's header, the others as its raw continuation) and the blocks of a piece are
// shared out among threads; the bytes are those of the one stream.
class ZtxtCompressor {
public:
    explicit ZtxtCompressor(unsigned threads);
    ~ZtxtCompressor();
    ZtxtCompressor(const ZtxtCompressor&) = delete;
    ZtxtCompressor& operator=(const ZtxtCompressor&) = delete;

    // The records of the next piece, a whole number of blocks but for the last piece. An
    // empty text gets one record holding only the stream's header, which inflates to
    // nothing. Throws std::runtime_error when zlib fails.
    std::vector<std::string> Compress(std::string_view piece);

    // Record 0 (32 bytes: version 1.44, record count, text size, record size, flags
    // "random access", the CRC32 of the data records) for what was compressed so far.
    std::string HeaderRecord() const;

    size_t RecordCount() const { return records_; }

private:
    unsigned threads_;
    std::vector<std::unique_ptr<Deflater>> deflaters_; // one per thread, kept from piece to piece
    size_t records_ = 0;
    uint64_t textSize_ = 0;
    uLong crc_;
};

} // namespace converters
