#pragma once
// The paragraph being gathered by the engine, rebuilt as its lines arrive: each line is
// appended straight in its output form (leading blanks dropped, "--" and "—" as single
// hyphens, runs of blanks as one space, "…" as "...", three spaces in front), and the places
// of hyphens and quote marks are noted on the way. Finishing the paragraph visits only those
// places (the quote pass, the hyphen normalisation that rejoins words hyphenated at a line
// end, and the final dash pass). Internal to the engine; storage is reused from paragraph to
// paragraph, so a run allocates only when a paragraph is longer than all before it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace folio {

// What the paragraph probe needs of a gathered paragraph, whether it is built or only counted.
class ParagraphMeasure {
public:
    bool Empty() const { return rawSize_ == 0; }
    // Length of the paragraph as gathered: one space before each line, "…" counted as "...".
    size_t RawSize() const { return rawSize_; }
    // Whether the gathered text holds a byte above 20 (a character `Trim` keeps).
    bool HasVisible() const { return hasVisible_; }

    // Counts " " + line, with `ellipses` "…" in it.
    void Add(std::string_view line, size_t ellipses)
    {
        rawSize_ += 1 + line.size() + 2 * ellipses;
        if (!hasVisible_)
            for (char c : line)
                if (static_cast<unsigned char>(c) > 0x20) {
                    hasVisible_ = true;
                    break;
                }
    }
    void Reset(size_t rawSize = 0)
    {
        rawSize_ = rawSize;
        hasVisible_ = false;
    }

private:
    size_t rawSize_ = 0;
    bool hasVisible_ = false;
};

class ParagraphBuilder {
public:
    ParagraphBuilder();

    bool Empty() const { return measure_.Empty(); }
    size_t RawSize() const { return measure_.RawSize(); }
    bool HasVisible() const { return measure_.HasVisible(); }

    // Appends " " + line; `ellipses` is the number of "…" in the line, each written "...".
    // `padded`: at least 16 bytes after the line may be read (never used).
    void AppendLine(std::string_view line, size_t ellipses, bool padded = false);

    // The paragraph's output line; with `dashPass` also after the final dash pass (spaced
    // hyphens made em dashes). The view lives until the next append; the builder is empty.
    std::string_view Finish(bool dashPass);
    // After Finish: whether DashPlaces are known, and if so where the finished line holds a
    // hyphen or an em dash (all of them, in order).
    bool DashPlacesKnown() const { return dashPlacesKnown_; }
    std::span<const uint32_t> DashPlaces() const { return {dashPlaces_.data(), dashPlaceCount_}; }

    // The flush of a whole paragraph buffer as it stands (no "…" expanded), for the
    // transcription checks.
    std::string_view FinishBuffer(std::string_view buffer);

private:
    void AppendRaw(const char* t, size_t n, bool expandEllipsis, bool padded);
    void AppendSeparator();
    size_t QuotesAndHyphens(size_t n);
    void Reserve(size_t more);
    std::string_view FinishWith(std::string_view keptSource, bool dashPass);
    void Reset();

    std::string out_;              // "   " + T so far, in out_[0, size_)
    size_t size_ = 3;
    std::vector<uint32_t> marks_;  // positions in out_ of quote marks, hyphens and dashes
    size_t markCount_ = 0;
    size_t tLength_ = 0;           // T's length after "--" by "-", before blanks collapse
    ParagraphMeasure measure_;
    bool started_ = false;         // T has begun (leading blanks are behind)
    bool prevBlank_ = false;
    unsigned hyphenParity_ = 0;
    std::string kept_;             // " " + the first line, while T is shorter than two
    std::vector<uint32_t> dashPlaces_;
    size_t dashPlaceCount_ = 0;
    bool dashPlacesKnown_ = false;
};

} // namespace folio
