#pragma once
// One run of the engine over any source of lines: the paragraph loop, then the final dash
// pass and the post-pass, line by line as paragraphs are finished. Internal to the engine;
// the text sources (a list of lines, a byte stream) are in FormatText.cpp and
// FormatStream.cpp.
//
// A source gives `bool Next(SourceLine&)` (the view lives until the next call of Next or
// PeekNext), `int PeekNext()` (the first character of the next line after its leading
// blanks, kBlankNextLine when it has none, kNoNextLine when there is no next line) and
// `void Rewind()`.

#include "text/FormatText.h"
#include "text/ParagraphBuilder.h"
#include "text/PostProcess.h"
#include "text/TextTrims.h"
#include "text/TypographyChars.h"

#include <string_view>

namespace folio::engine {

struct SourceLine {
    std::string_view text; // "…" not yet written as "..."
    size_t ellipses = 0;   // "…" in text
    bool padded = false;   // 16 bytes after text may be read
};

inline constexpr int kNoNextLine = -1;
inline constexpr int kBlankNextLine = -2;

// What the probe needs of a paragraph, counted without building it. Nothing is copied.
class CountedParagraph : public ParagraphMeasure {
public:
    void AppendLine(std::string_view line, size_t ellipses, bool) { Add(line, ellipses); }
    void Flush() { Reset(); }
};

// A paragraph built into output lines; `Out` takes (line, builder) after each flush.
template <class Out>
class BuiltParagraph {
public:
    BuiltParagraph(ParagraphBuilder& builder, bool dashPass, Out& out)
        : builder_(builder), dashPass_(dashPass), out_(out)
    {
    }
    bool Empty() const { return builder_.Empty(); }
    size_t RawSize() const { return builder_.RawSize(); }
    bool HasVisible() const { return builder_.HasVisible(); }
    void AppendLine(std::string_view line, size_t ellipses, bool padded)
    {
        builder_.AppendLine(line, ellipses, padded);
    }
    void Flush()
    {
        const std::string_view line = builder_.Finish(dashPass_);
        out_(line, builder_);
    }

private:
    ParagraphBuilder& builder_;
    bool dashPass_;
    Out& out_;
};

inline bool EndsSentence(char c) { return c == '.' || c == '!' || c == '?'; }

// The paragraph loop. `blankLine` is called for each blank source line (an empty output
// line). Returns false on the probe stop; `indents` is the indent counter.
template <class Source, class Paragraph, class BlankLine>
bool RunParagraphs(Source& source, const FormatOptions& o, Paragraph& paragraph, BlankLine&& blankLine,
                   size_t& indents)
{
    bool afterBlank = false;
    const auto flush = [&] {
        paragraph.Flush();
        afterBlank = false;
    };
    SourceLine source_line;
    while (source.Next(source_line)) {
        std::string_view line = source_line.text;
        if (TrimLeftBlanks(line).empty()) {
            if (!paragraph.Empty()) flush();
            blankLine();
            afterBlank = true;
            continue;
        }
        line = TrimRightSpaces(line);
        if (IsBlank(line.front()) && !paragraph.Empty()) {
            flush();
            ++indents;
            if (indents > 3 && o.ProbeIndents && o.SentenceBreaks) return false;
        }
        if (o.AfterEmptyLine && afterBlank && !paragraph.Empty()) flush();
        if (paragraph.RawSize() < 35 && paragraph.HasVisible()) flush();
        paragraph.AppendLine(line, source_line.ellipses, source_line.padded);
        if (o.SentenceBreaks) {
            // A final "…" reads as "...".
            const char last = line.back() == kEllipsis ? '.' : line.back();
            if (EndsSentence(last)) {
                const int next = source.PeekNext();
                if (next != kNoNextLine && (next == kBlankNextLine || !IsSmallLetter(static_cast<char>(next))))
                    flush();
            }
        }
    }
    if (!paragraph.Empty()) flush();
    return true;
}

// The whole run; every output line goes to `emit` (a std::string_view) as soon as it is
// final. Returns ManyIndents. A run that the probe stops writes the lines gathered until
// then without the final dash pass and the post-pass: a first pass that only counts finds
// out, before anything is written, whether the probe stops.
template <class Source, class Emit>
bool RunEngine(Source& source, const FormatOptions& o, Emit&& emit)
{
    bool probeStops = false;
    if (o.ProbeIndents && o.SentenceBreaks) {
        CountedParagraph counted;
        size_t indents = 0;
        probeStops = !RunParagraphs(source, o, counted, [] {}, indents);
        source.Rewind();
    }
    ParagraphBuilder builder;
    size_t indents = 0;
    if (probeStops || !o.PostProcess) {
        auto out = [&emit](std::string_view line, const ParagraphBuilder&) { emit(line); };
        BuiltParagraph<decltype(out)> paragraph(builder, !probeStops, out);
        const bool completed = RunParagraphs(source, o, paragraph, [&emit] { emit(std::string_view()); }, indents);
        return !completed || indents > 3;
    }
    PostPass post([&emit](std::string_view line) { emit(line); });
    auto out = [&post](std::string_view line, const ParagraphBuilder& built) {
        if (built.DashPlacesKnown()) post.Feed(line, built.DashPlaces());
        else post.Feed(line);
    };
    BuiltParagraph<decltype(out)> paragraph(builder, true, out);
    RunParagraphs(source, o, paragraph, [&post] { post.Feed(std::string_view(), {}); }, indents);
    post.Finish();
    return indents > 3;
}

} // namespace folio::engine
