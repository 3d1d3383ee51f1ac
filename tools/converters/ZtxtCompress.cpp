#include "ZtxtCompress.h"

#include "PalmDatabase.h"

#include <stdexcept>
#include <zlib.h>

namespace converters {

namespace {

class Deflater {
public:
    Deflater()
    {
        if (deflateInit2(&z_, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::runtime_error("zlib cannot start");
    }
    ~Deflater() { deflateEnd(&z_); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // The block deflated and fully flushed: one record.
    std::string Block(std::string_view block)
    {
        std::string out;
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.data()));
        z_.avail_in = static_cast<uInt>(block.size());
        char buffer[16384];
        do {
            z_.next_out = reinterpret_cast<Bytef*>(buffer);
            z_.avail_out = sizeof buffer;
            const int rc = deflate(&z_, Z_FULL_FLUSH);
            if (rc != Z_OK && rc != Z_BUF_ERROR) throw std::runtime_error("zlib failed to compress");
            out.append(buffer, sizeof buffer - z_.avail_out);
        } while (z_.avail_out == 0);
        return out;
    }

private:
    z_stream z_{};
};

} // namespace

std::vector<std::string> ZtxtRecords(std::string_view text)
{
    std::vector<std::string> records(1);
    Deflater deflater;
    uLong crc = crc32(0L, Z_NULL, 0);
    size_t offset = 0;
    do {
        const std::string_view block = text.substr(offset, kZtxtRecordSize);
        std::string record = deflater.Block(block);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(record.data()), static_cast<uInt>(record.size()));
        records.push_back(std::move(record));
        offset += block.size();
    } while (offset < text.size());

    std::string& header = records[0];
    PutU16(header, 0x012C); // version 1.44
    PutU16(header, static_cast<uint16_t>(records.size() - 1));
    PutU32(header, static_cast<uint32_t>(text.size()));
    PutU16(header, static_cast<uint16_t>(kZtxtRecordSize));
    PutU16(header, 0); // bookmarks
    PutU16(header, 0); // bookmark record
    PutU16(header, 0); // annotations
    PutU16(header, 0); // annotation record
    header += static_cast<char>(0x01); // random access
    header += static_cast<char>(0x00);
    PutU32(header, static_cast<uint32_t>(crc));
    header.append(8, '\0');
    return records;
}

} // namespace converters
