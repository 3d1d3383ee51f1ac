#pragma once
// A ZIP archive made in memory through libzip, entries in the order added, for containers
// such as EPUB whose first entry must be stored uncompressed. The caller writes the bytes
// out atomically, so no half-written archive is ever seen under the book's name.

#include <deque>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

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
    // A deflated entry whose bytes `make` gives when the archive is written, and which are
    // let go right after: a large document need not be held beside all the others.
    void AddMadeOnWrite(const std::string& name, std::function<std::string()> make);
    // Closes the archive and hands its bytes to `sink` piece by piece. Throws folio::Error.
    void Finish(const std::function<void(std::string_view)>& sink);

    struct MadeOnWrite;

private:
    void addSource(const std::string& name, zip_source_t* entry, bool stored);

    std::deque<std::string> data_; // kept alive until the archive is closed
    std::deque<MadeOnWrite> made_;
    std::exception_ptr failure_;   // thrown while an entry was made
    zip_source_t* source_ = nullptr;
    zip_t* archive_ = nullptr;
};

} // namespace folio
