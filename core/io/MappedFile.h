#pragma once
// A file mapped read-only instead of read: its bytes are read where they lie in the page
// cache, and pages a reader has passed can be let go and read again if needed.

#include <string>
#include <string_view>

namespace folio {

class MappedFile {
public:
    // Throws folio::Error naming the file when it cannot be opened or is not a regular file.
    explicit MappedFile(const std::string& file);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const void* data() const { return data_ ? data_ : ""; }
    size_t size() const { return size_; }
    std::string_view bytes() const { return {static_cast<const char*>(data()), size_}; }

    // Drops the pages read so far from this process's memory; the bytes stay readable.
    void ReleasePages() const;

private:
    void* data_ = nullptr;
    size_t size_ = 0;
};

} // namespace folio
