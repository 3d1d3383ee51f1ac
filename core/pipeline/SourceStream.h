#pragma once
// A project's source as processing reads it: the file checked and opened as ReadSourceBytes
// opens it, its encoding decided on the whole file as ReadSourceFile decides it (LooksLikeUtf8,
// in a first pass that stops as soon as the answer is sure), and its bytes handed to the engine
// as cp1251 a block at a time, from the start again when the engine reads it twice.

#include "pipeline/SourceFile.h"
#include "text/FormatStream.h"
#include "text/Utf8Source.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace folio {

class SourceStream : public ByteSource {
public:
    // No source: a text of no lines.
    SourceStream() = default;
    // Throws folio::Error naming the file when it cannot be read, is not a regular file or is
    // larger than `maxBytes`.
    explicit SourceStream(const std::string& file, std::uint64_t maxBytes = DefaultMaxSourceBytes());

    bool WasUtf8() const { return utf8_; }
    // True once reading the file failed after it was opened (the exception said why).
    bool ReadFailed() const { return failed_; }

    size_t Read(char* buffer, size_t capacity) override;
    void Rewind() override;
    // The rest of the text in one string.
    std::string ReadAll();

private:
    size_t ReadFile(char* buffer, size_t capacity);

    std::unique_ptr<SourceFileReader> file_;
    bool utf8_ = false;
    bool failed_ = false;
    // A UTF-8 source: the file's block being recoded and its cp1251 not yet handed on.
    std::optional<Utf8Recoder> recoder_;
    std::string block_;
    std::string recoded_;
    size_t recodedPos_ = 0;
    bool fileEnded_ = false;
};

} // namespace folio
