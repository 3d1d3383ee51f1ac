#pragma once
// The text a converter reads, a piece at a time, so that only a bounded part of a large
// book is ever in memory.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace converters {

class InputText {
public:
    InputText() = default;
    ~InputText();
    InputText(const InputText&) = delete;
    InputText& operator=(const InputText&) = delete;

    // False and the reason when the file cannot be opened for reading or is a folder.
    bool Open(const std::string& path, std::string& reason);

    // The size of a regular file as it was opened; none for a pipe or a device, whose
    // size shows only at its end.
    std::optional<uint64_t> SizeWhenOpened() const { return sizeWhenOpened_; }

    // The next `size` bytes into `piece`, fewer only at the end of the text (none after it).
    bool Read(size_t size, std::string& piece, std::string& reason);

private:
    int fd_ = -1;
    std::optional<uint64_t> sizeWhenOpened_;
};

} // namespace converters
