#include "text/FormatStream.h"

#include "text/Cp866.h"
#include "text/LineScan.h"
#include "text/ParagraphRun.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace folio {
namespace {

// The lines of a byte stream, read a block at a time. A line is viewed in the block; only a
// line that runs past the end of the block is moved to its front before the next read (the
// block grows when a single line is longer than it).
class StreamSource {
public:
    StreamSource(ByteSource& source, bool recode)
        : source_(source), recode_(recode), buffer_(std::make_unique<char[]>(capacity_ + kPadding))
    {
    }

    bool Next(engine::SourceLine& out)
    {
        size_t scanned = pos_, ellipses = 0;
        for (;;) {
            const LineEnd end = FindLineEnd(buffer_.get() + scanned, buffer_.get() + end_);
            const size_t at = static_cast<size_t>(end.at - buffer_.get());
            ellipses += end.ellipses;
            if (at < end_ && !(buffer_[at] == '\r' && at + 1 == end_ && !eof_)) {
                out = {{buffer_.get() + pos_, at - pos_}, ellipses, true};
                pos_ = at + (buffer_[at] == '\r' && at + 1 < end_ && buffer_[at + 1] == '\n' ? 2 : 1);
                return true;
            }
            if (eof_) {
                if (pos_ == end_) return false;
                out = {{buffer_.get() + pos_, end_ - pos_}, ellipses, true};
                pos_ = end_;
                return true;
            }
            // A CR at the end of the block may begin a CR LF: look at it again after the read.
            const size_t done = at - pos_;
            Fill();
            scanned = pos_ + done;
        }
    }

    int PeekNext()
    {
        size_t i = pos_;
        for (;;) {
            while (i < end_ && IsBlank(buffer_[i])) ++i;
            if (i < end_) {
                const char c = buffer_[i];
                return c == '\r' || c == '\n' ? engine::kBlankNextLine : static_cast<unsigned char>(c);
            }
            if (eof_) return i == pos_ ? engine::kNoNextLine : engine::kBlankNextLine;
            const size_t done = i - pos_;
            Fill();
            i = pos_ + done;
        }
    }

    void Rewind()
    {
        source_.Rewind();
        pos_ = end_ = 0;
        eof_ = false;
    }

private:
    // Moves the unread bytes to the front and reads more behind them; sets eof_ when the
    // source has no more.
    void Fill()
    {
        if (pos_ > 0) {
            std::memmove(buffer_.get(), buffer_.get() + pos_, end_ - pos_);
            end_ -= pos_;
            pos_ = 0;
        }
        if (end_ == capacity_) {
            auto bigger = std::make_unique<char[]>(2 * capacity_ + kPadding);
            std::memcpy(bigger.get(), buffer_.get(), end_);
            buffer_ = std::move(bigger);
            capacity_ *= 2;
        }
        const size_t n = source_.Read(buffer_.get() + end_, capacity_ - end_);
        if (n == 0) {
            eof_ = true;
            return;
        }
        // Recoding maps no byte to a line break, blank or "…", so it can come first here.
        if (recode_) Cp866ToCp1251Copy({buffer_.get() + end_, n}, buffer_.get() + end_);
        end_ += n;
    }

    // Zeroed bytes after the block, so that a line's last bytes can be read sixteen at a time.
    static constexpr size_t kPadding = 16;

    ByteSource& source_;
    bool recode_;
    size_t capacity_ = 1 << 18;
    std::unique_ptr<char[]> buffer_;
    size_t pos_ = 0; // first unread byte
    size_t end_ = 0; // end of the bytes read
    bool eof_ = false;
};

} // namespace

size_t MemoryByteSource::Read(char* buffer, size_t capacity)
{
    const size_t n = std::min(capacity, text_.size() - position_);
    std::memcpy(buffer, text_.data() + position_, n);
    position_ += n;
    return n;
}

bool FormatTextStream(ByteSource& source, const FormatOptions& options, LineSink& sink)
{
    StreamSource lines(source, options.RecodeCp866);
    return engine::RunEngine(lines, options, [&sink](std::string_view line) { sink.Line(line); });
}

} // namespace folio

namespace folio {

bool FormatTextStreamInMode(ByteSource& source, ParagraphMode mode, FormatOptions options, LineSink& sink)
{
    options.SentenceBreaks = mode != ParagraphMode::Off;
    options.ProbeIndents = false;
    StreamSource lines(source, options.RecodeCp866);
    if (mode == ParagraphMode::Auto) {
        // The probe run; when it would stop, paragraphs are marked by indentation and the
        // sentence heuristic would split them.
        FormatOptions probe = options;
        probe.ProbeIndents = true;
        engine::CountedParagraph counted;
        size_t indents = 0;
        if (!engine::RunParagraphs(lines, probe, counted, [] {}, indents)) options.SentenceBreaks = false;
        lines.Rewind();
    }
    return engine::RunEngine(lines, options, [&sink](std::string_view line) { sink.Line(line); });
}

} // namespace folio
