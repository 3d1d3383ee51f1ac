#include "ZtxtCompress.h"

#include "PalmDatabase.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <stdexcept>
#include <thread>

namespace converters {

class Deflater {
public:
    // `withHeader`: the start of the stream, with its zlib header; else a raw continuation.
    explicit Deflater(bool withHeader)
    {
        if (deflateInit2(&z_, Z_BEST_COMPRESSION, Z_DEFLATED, withHeader ? 15 : -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::runtime_error("zlib cannot start");
    }
    ~Deflater() { deflateEnd(&z_); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // The block deflated and fully flushed: one record. A full flush after all of its input
    // leaves zlib as a reset does, so a reset state gives each block the bytes of the stream.
    std::string Block(std::string_view block)
    {
        if (used_ && deflateReset(&z_) != Z_OK) throw std::runtime_error("zlib failed to compress");
        used_ = true;
        std::string out;
        out.resize(deflateBound(&z_, static_cast<uLong>(block.size())) + 16);
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.data()));
        z_.avail_in = static_cast<uInt>(block.size());
        size_t made = 0;
        do {
            if (made == out.size()) out.resize(out.size() * 2);
            z_.next_out = reinterpret_cast<Bytef*>(out.data() + made);
            z_.avail_out = static_cast<uInt>(out.size() - made);
            const int rc = deflate(&z_, Z_FULL_FLUSH);
            if (rc != Z_OK && rc != Z_BUF_ERROR) throw std::runtime_error("zlib failed to compress");
            made = out.size() - z_.avail_out;
        } while (z_.avail_out == 0);
        out.resize(made);
        return out;
    }

private:
    z_stream z_{};
    bool used_ = false;
};

ZtxtCompressor::ZtxtCompressor(unsigned threads)
    : threads_(std::max(1u, threads)), deflaters_(threads_), crc_(crc32(0L, Z_NULL, 0))
{
}

ZtxtCompressor::~ZtxtCompressor() = default;

std::vector<std::string> ZtxtCompressor::Compress(std::string_view piece)
{
    const size_t first = records_;
    size_t count = (piece.size() + kZtxtRecordSize - 1) / kZtxtRecordSize;
    if (count == 0 && first == 0) count = 1; // the empty text's one record
    std::vector<std::string> records(count);
    // Blocks are handed out one by one, so a thread that the system holds back leaves the
    // rest to the others instead of making them wait for its share.
    std::atomic<size_t> next{0};
    std::exception_ptr failure;
    std::atomic<bool> failed{false};
    const auto work = [&](unsigned worker) {
        try {
            std::unique_ptr<Deflater>& raw = deflaters_[worker];
            for (size_t r; !failed && (r = next.fetch_add(1, std::memory_order_relaxed)) < count;) {
                const std::string_view block = piece.substr(std::min(piece.size(), r * kZtxtRecordSize), kZtxtRecordSize);
                if (first + r == 0) {
                    records[r] = Deflater(true).Block(block);
                    continue;
                }
                if (!raw) raw = std::make_unique<Deflater>(false);
                records[r] = raw->Block(block);
            }
        } catch (...) {
            if (!failed.exchange(true)) failure = std::current_exception();
        }
    };
    const unsigned threads = std::min<size_t>(threads_, count / 8 + 1);
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(work, t);
    work(0);
    for (std::thread& h : helpers) h.join();
    if (failure) std::rethrow_exception(failure);

    for (const std::string& r : records) crc_ = crc32(crc_, reinterpret_cast<const Bytef*>(r.data()), static_cast<uInt>(r.size()));
    records_ += count;
    textSize_ += piece.size();
    return records;
}

std::string ZtxtCompressor::HeaderRecord() const
{
    std::string header;
    PutU16(header, 0x012C); // version 1.44
    PutU16(header, static_cast<uint16_t>(records_));
    PutU32(header, static_cast<uint32_t>(textSize_));
    PutU16(header, static_cast<uint16_t>(kZtxtRecordSize));
    PutU16(header, 0); // bookmarks
    PutU16(header, 0); // bookmark record
    PutU16(header, 0); // annotations
    PutU16(header, 0); // annotation record
    header += static_cast<char>(0x01); // random access
    header += static_cast<char>(0x00);
    PutU32(header, static_cast<uint32_t>(crc_));
    header.append(8, '\0');
    return header;
}

} // namespace converters
