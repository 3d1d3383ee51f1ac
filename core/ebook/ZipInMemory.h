#pragma once
// A ZIP archive made in memory through libzip, entries in the order added, for containers
// such as EPUB whose first entry must be stored uncompressed. The caller writes the bytes
// out atomically, so no half-written archive is ever seen under the book's name.

#include <deque>
#include <string>

typedef struct zip zip_t;
typedef struct zip_source zip_source_t;

namespace folio {

class ZipInMemory {
public:
    ZipInMemory();
    ~ZipInMemory();
    ZipInMemory(const ZipInMemory&) = delete;
    ZipInMemory& operator=(const ZipInMemory&) = delete;

    // stored: no compression (EPUB's "mimetype"); otherwise deflated.
    void Add(const std::string& name, std::string bytes, bool stored = false);
    // Closes the archive and gives its bytes. Throws folio::Error.
    std::string Finish();

private:
    std::deque<std::string> data_; // kept alive until the archive is closed
    zip_source_t* source_ = nullptr;
    zip_t* archive_ = nullptr;
};

} // namespace folio
