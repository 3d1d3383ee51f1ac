#pragma once
// A file written piece by piece and then put in place at once: the pieces go into a
// temporary file beside it (named as WriteFileAtomic names its own, io/TemporaryFiles.h) that
// is renamed over the file by Commit. A book is as large as its text and need not be held in
// memory whole; a write that fails or is abandoned removes the temporary file and leaves
// the old file as it was.

#include <string>
#include <string_view>

namespace folio {

class StreamedFile {
public:
    // Throws folio::Error naming the file when the temporary file cannot be made.
    explicit StreamedFile(const std::string& file);
    ~StreamedFile();
    StreamedFile(const StreamedFile&) = delete;
    StreamedFile& operator=(const StreamedFile&) = delete;

    void Write(std::string_view bytes);
    void Commit();

private:
    [[noreturn]] void fail(int code);

    std::string file_, temporary_;
    int fd_ = -1;
    bool committed_ = false;
};

} // namespace folio
