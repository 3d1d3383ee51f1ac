#pragma once
// The engine over a text that streams: the source text is read a block at a time and every
// finished line is handed on at once, so a run holds one block of the source, the paragraph
// being gathered and the few lines the post-pass looks ahead, whatever the size of the text.
// The result is the same as FormatText over the text's lines (SplitTextLines).

#include "text/FormatText.h"
#include "text/ParagraphMode.h"

#include <cstddef>
#include <string_view>

namespace folio {

// Bytes of a text, read in order. The probe run of the automatic mode reads the text twice.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to `capacity` bytes into `buffer`; 0 at the end of the text. Failures throw.
    virtual size_t Read(char* buffer, size_t capacity) = 0;
    // Back to the first byte.
    virtual void Rewind() = 0;
};

// A text held in memory.
class MemoryByteSource : public ByteSource {
public:
    explicit MemoryByteSource(std::string_view text) : text_(text) {}
    size_t Read(char* buffer, size_t capacity) override;
    void Rewind() override { position_ = 0; }

private:
    std::string_view text_;
    size_t position_ = 0;
};

// Receives the output lines in order (without line ends).
class LineSink {
public:
    virtual ~LineSink() = default;
    virtual void Line(std::string_view line) = 0;
};

// One run of the engine over the lines of `source` (split at CR LF, CR or LF; a final line
// break makes no extra line). Returns ManyIndents.
bool FormatTextStream(ByteSource& source, const FormatOptions& options, LineSink& sink);
// The same in a paragraph mode (see FormatTextInMode). In the automatic mode a first pass
// that only counts decides the mode, so only the output of the run that counts is written.
bool FormatTextStreamInMode(ByteSource& source, ParagraphMode mode, FormatOptions options, LineSink& sink);

} // namespace folio
