#pragma once
// A ZIP archive written front to back as its entries come, for containers such as EPUB whose
// first entry must be stored uncompressed: nothing of it is held but the entry being made.
// An entry is deflated whole with libdeflate once complete; one that outgrows
// `wholeEntryLimit` is deflated as it comes with zlib instead and followed by a data
// descriptor, so a book without headings (one huge document) still takes bounded memory.
// No ZIP64: an archive or entry past 4 GiB, or more than 65,535 entries, is refused.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct libdeflate_compressor;

namespace folio {

class ZipStream {
public:
    using Sink = std::function<void(std::string_view)>;
    static constexpr size_t kWholeEntryLimit = 4u << 20;

    explicit ZipStream(Sink sink, size_t wholeEntryLimit = kWholeEntryLimit);
    ~ZipStream();
    ZipStream(const ZipStream&) = delete;
    ZipStream& operator=(const ZipStream&) = delete;

    // An entry written as it is (EPUB's "mimetype", pictures already compressed).
    void AddStored(std::string_view name, std::string_view bytes);
    void AddDeflated(std::string_view name, std::string_view bytes);

    // A deflated entry given piece by piece: Start, Write..., End.
    void Start(std::string_view name);
    void Write(std::string_view bytes);
    void End();

    // The central directory. Throws folio::Error, as every other call, on failure.
    void Finish();

    struct Entry {
        std::string name;
        uint16_t method = 0, flags = 0;
        uint32_t crc = 0;
        uint64_t packed = 0, size = 0, offset = 0;
    };

private:
    struct Streamed;

    void emit(std::string_view bytes);
    void localHeader(const Entry& e);
    void finishWhole();
    void startStreaming();
    void deflateStreamed(std::string_view bytes, bool last);
    void check(const Entry& e) const;

    Sink sink_;
    size_t limit_;
    uint64_t position_ = 0;
    uint16_t time_ = 0, date_ = 0;
    std::vector<Entry> entries_;
    bool open_ = false;            // between Start and End
    std::string pending_;          // the open entry's bytes while it is held whole
    std::string packed_;           // its deflated bytes
    libdeflate_compressor* compressor_ = nullptr;
    std::unique_ptr<Streamed> streamed_; // the open entry, once it outgrew the limit
};

} // namespace folio
