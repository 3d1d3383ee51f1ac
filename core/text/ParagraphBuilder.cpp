#include "text/ParagraphBuilder.h"

#include "text/QuotesAndDashes.h"
#include "text/TextTrims.h"
#include "text/TypographyChars.h"

#include <algorithm>
#include <array>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace folio {
namespace {

enum : uint8_t { kBlankBit = 1, kHyphenBit = 2, kMarkBit = 4, kSlowBit = 8 };

struct Tables {
    std::array<uint8_t, 256> rebuildClass{}; // classes of T's characters
    std::array<uint8_t, 256> keptClass{};    // classes when the buffer is kept as it was
    std::array<char, 256> rebuildMap{};      // tab -> space, em dash -> hyphen
    Tables()
    {
        for (int i = 0; i < 256; ++i) rebuildMap[i] = static_cast<char>(i);
        rebuildMap['\t'] = ' ';
        rebuildMap[static_cast<unsigned char>(kEmDash)] = '-';
        rebuildClass[' '] = kBlankBit;
        rebuildClass['\t'] = kBlankBit | kSlowBit;
        rebuildClass['-'] = kHyphenBit | kMarkBit | kSlowBit;
        // An em dash is a hyphen for the second pass, but joins no "--" run (that replace-all
        // came first).
        rebuildClass[static_cast<unsigned char>(kEmDash)] = kMarkBit | kSlowBit;
        for (char c : {'"', '`', kLeftDoubleQuote, kRightDoubleQuote}) {
            rebuildClass[static_cast<unsigned char>(c)] = kMarkBit | kSlowBit;
            keptClass[static_cast<unsigned char>(c)] = kMarkBit;
        }
        keptClass['-'] = kMarkBit;
    }
};

const Tables kTables;

} // namespace

ParagraphBuilder::ParagraphBuilder()
{
    out_.resize(4096);
    marks_.resize(1024);
    Reset();
}

// The three spaces in front are written when T begins: a kept paragraph's view may still
// be in use until then.
void ParagraphBuilder::Reset()
{
    size_ = 3;
    markCount_ = tLength_ = 0;
    measure_.Reset();
    started_ = prevBlank_ = false;
    hyphenParity_ = 0;
}

void ParagraphBuilder::Reserve(size_t more)
{
    // Room for every byte tripled ("…" as "...") plus a vector store's overrun.
    const size_t need = size_ + 3 * more + 32;
    if (need > out_.size()) out_.resize(std::max(need, 2 * out_.size()));
    if (markCount_ + more + 1 > marks_.size()) marks_.resize(std::max(markCount_ + more + 1, 2 * marks_.size()));
}

void ParagraphBuilder::AppendLine(std::string_view line, size_t ellipses, bool padded)
{
    const bool first = measure_.Empty();
    measure_.Add(line, ellipses);
    AppendSeparator();
    AppendRaw(line.data(), line.size(), true, padded);
    // A paragraph whose T is shorter than two characters is kept as it was gathered; that
    // happens only while it holds one line (the next separating space makes T two long).
    if (first && tLength_ < 2) {
        kept_.resize(1 + line.size());
        kept_[0] = ' ';
        std::memcpy(kept_.data() + 1, line.data(), line.size());
    }
}

// The space before a line: a blank of T once T has begun.
void ParagraphBuilder::AppendSeparator()
{
    if (!started_) return;
    ++tLength_;
    hyphenParity_ = 0;
    if (prevBlank_) return;
    Reserve(1);
    out_[size_++] = ' ';
    prevBlank_ = true;
}

// Writes T's characters of `t` at the end of the output: plain runs (no tab, hyphen, dash,
// quote mark, "…" or second blank) whole, the other characters one by one.
void ParagraphBuilder::AppendRaw(const char* t, size_t n, bool expandEllipsis, bool padded)
{
    size_t i = 0;
    if (!started_) {
        while (i < n && IsBlank(t[i])) ++i;
        if (i == n) return;
        started_ = true;
        out_[0] = out_[1] = out_[2] = ' ';
    }
    Reserve(n - i);
    const Tables& tb = kTables;
    char* o = out_.data();
    uint32_t* m = marks_.data();
    size_t w = size_, nm = markCount_, tLength = tLength_;
    unsigned parity = hyphenParity_;
    bool prevBlank = prevBlank_;
    while (i < n) {
#if defined(__SSE2__)
        {
            const __m128i space = _mm_set1_epi8(' ');
            const __m128i tab = _mm_set1_epi8('\t'), hyphen = _mm_set1_epi8('-');
            const __m128i dash = _mm_set1_epi8(kEmDash), quote = _mm_set1_epi8('"');
            const __m128i grave = _mm_set1_epi8('`'), left = _mm_set1_epi8(kLeftDoubleQuote);
            const __m128i right = _mm_set1_epi8(kRightDoubleQuote), ellipsis = _mm_set1_epi8(kEllipsis);
            size_t run = 0;
            for (;;) {
                const size_t left16 = n - i;
                __m128i v;
                unsigned valid = 0xFFFF;
                if (left16 >= 16 || padded) {
                    v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
                    if (left16 < 16) valid = (1u << left16) - 1;
                } else {
                    alignas(16) char tail[16] = {};
                    std::memcpy(tail, t + i, left16);
                    v = _mm_load_si128(reinterpret_cast<const __m128i*>(tail));
                    valid = (1u << left16) - 1;
                }
                const __m128i spaces = _mm_cmpeq_epi8(v, space);
                __m128i slow = _mm_or_si128(_mm_cmpeq_epi8(v, tab), _mm_cmpeq_epi8(v, hyphen));
                slow = _mm_or_si128(slow, _mm_or_si128(_mm_cmpeq_epi8(v, dash), _mm_cmpeq_epi8(v, quote)));
                slow = _mm_or_si128(slow, _mm_or_si128(_mm_cmpeq_epi8(v, grave), _mm_cmpeq_epi8(v, left)));
                slow = _mm_or_si128(slow, _mm_or_si128(_mm_cmpeq_epi8(v, right), _mm_cmpeq_epi8(v, ellipsis)));
                slow = _mm_or_si128(slow, _mm_and_si128(spaces, _mm_slli_si128(spaces, 1)));
                unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(slow));
                if (prevBlank && t[i] == ' ') mask |= 1;
                mask &= valid;
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o + w), v);
                const size_t take = mask ? static_cast<size_t>(__builtin_ctz(mask)) : std::min<size_t>(16, left16);
                w += take;
                i += take;
                run += take;
                if (take > 0) prevBlank = t[i - 1] == ' ';
                if (mask || i == n) break;
            }
            tLength += run;
            if (run > 0) parity = 0;
            if (i == n) break;
        }
#endif
        const auto c = static_cast<unsigned char>(t[i++]);
        if (c == static_cast<unsigned char>(kEllipsis) && expandEllipsis) {
            o[w] = o[w + 1] = o[w + 2] = '.';
            w += 3;
            tLength += 3;
            parity = 0;
            prevBlank = false;
            continue;
        }
        const unsigned cls = tb.rebuildClass[c];
        const unsigned isHyphen = (cls & kHyphenBit) >> 1;
        const unsigned isBlank = cls & kBlankBit;
        // "--" by "-" without overlap keeps the 1st, 3rd, ... hyphen of a run.
        parity = isHyphen ? parity ^ 1u : 0u;
        const unsigned keep = isHyphen ? parity : 1u - (isBlank & unsigned(prevBlank));
        tLength += isHyphen ? parity : 1u;
        o[w] = tb.rebuildMap[c];
        const unsigned mark = ((cls & kMarkBit) >> 2) & keep;
        m[nm] = static_cast<uint32_t>(w);
        nm += mark;
        w += keep;
        prevBlank = isBlank;
    }
    size_ = w;
    markCount_ = nm;
    tLength_ = tLength;
    hyphenParity_ = parity;
    prevBlank_ = prevBlank;
}

// The quote pass and the four hyphen replace-alls ("-" by "--", " -- " by " - ", "-- " by
// nothing, "--" by "-"), in place, visiting only the marked positions. Every decision depends
// only on the spaces, commas and full stops around a mark, which neither pass changes, so it
// is taken on the text as it was. For a run of k hyphens:
//   - a lone hyphen with a space on both sides is kept, unless its leading space already
//     closed the previous such hyphen (" -- " matches do not overlap);
//   - otherwise a run followed by a space loses one hyphen and that space (the doubled run's
//     last "-- " is deleted, the rest halves back); any other run stays as it was.
// Returns the new length; notes where the hyphens landed.
size_t ParagraphBuilder::QuotesAndHyphens(size_t n)
{
    char* s = out_.data();
    const uint32_t* marks = marks_.data();
    const size_t markCount = markCount_;
    if (dashPlaces_.size() < markCount) dashPlaces_.resize(std::max(markCount, 2 * dashPlaces_.size()));
    uint32_t* places = dashPlaces_.data();
    size_t placeCount = 0;
    size_t w = 0, rd = 0;           // write and read cursors; w <= rd
    size_t open = SIZE_MAX;         // written position of an unpaired quote mark
    size_t lastKept = SIZE_MAX - 1; // position of the last spaced lone hyphen
    auto copyUpTo = [&](size_t j) {
        if (w != rd) std::memmove(s + w, s + rd, j - rd);
        w += j - rd;
        rd = j;
    };
    for (size_t idx = 0; idx < markCount;) {
        const size_t j = marks[idx];
        copyUpTo(j);
        // s[j - 1] is either untouched or rewritten in place with a character of the same
        // kind (never a space), so the look-behind sees the text as it was.
        const char prev = j > 0 ? s[j - 1] : '\0';
        const char c = s[j];
        if (c == '-') {
            size_t k = 1;
            while (j + k < n && s[j + k] == '-') ++k;
            const bool spaceAfter = j + k < n && s[j + k] == ' ';
            size_t kept = k;
            rd = j + k;
            if (k == 1 && prev == ' ' && spaceAfter && lastKept + 2 != j) {
                lastKept = j;
            } else if (spaceAfter) {
                kept = k - 1;
                rd = j + k + 1;
            }
            std::memset(s + w, '-', kept);
            for (size_t h = 0; h < kept; ++h) places[placeCount++] = static_cast<uint32_t>(w + h);
            w += kept;
            idx += k;
            continue;
        }
        char put = c;
        if (c == kLeftDoubleQuote) {
            put = kLeftGuillemet;
        } else if (c == kRightDoubleQuote) {
            put = kRightGuillemet;
        } else if (c == '"' || c == '`') {
            const char next = j + 1 < n ? s[j + 1] : '\0';
            if (prev == ' ') {
                put = kLeftGuillemet;
            } else if (next == ' ' || next == ',' || next == '.') {
                put = kRightGuillemet;
            } else if (open == SIZE_MAX) {
                open = w;
            } else {
                s[open] = kLeftGuillemet;
                put = kRightGuillemet;
                open = SIZE_MAX;
            }
        }
        s[w++] = put;
        rd = j + 1;
        ++idx;
    }
    copyUpTo(n);
    if (open != SIZE_MAX) s[open] = kRightGuillemet;
    dashPlaceCount_ = placeCount;
    return w;
}

std::string_view ParagraphBuilder::FinishWith(std::string_view keptSource, bool dashPass)
{
    const Tables& tb = kTables;
    size_t n = size_;
    if (tLength_ < 2) {
        // Kept as gathered: only the quote pass and the hyphen normalisation apply.
        n = keptSource.size();
        if (out_.size() < n + 32) out_.resize(n + 32);
        if (marks_.size() < n + 1) marks_.resize(n + 1);
        std::memcpy(out_.data(), keptSource.data(), n);
        size_t nm = 0;
        for (size_t i = 0; i < n; ++i) {
            marks_[nm] = static_cast<uint32_t>(i);
            nm += tb.keptClass[static_cast<unsigned char>(keptSource[i])] >> 2;
        }
        markCount_ = nm;
        // An em dash is no mark here, so it is not among the places.
        n = QuotesAndHyphens(n);
        dashPlacesKnown_ = false;
        if (dashPass) ReplaceSpacedHyphens(out_.data(), n);
    } else {
        dashPlaceCount_ = 0;
        if (markCount_ > 0) n = QuotesAndHyphens(n);
        dashPlacesKnown_ = true;
        // The final dash pass, at the hyphens only.
        char* s = out_.data();
        if (dashPass)
            for (size_t h = 0; h < dashPlaceCount_; ++h) {
                const size_t i = dashPlaces_[h];
                if ((i > 0 && s[i - 1] == ' ') || (i + 1 < n && s[i + 1] == ' ')) s[i] = kEmDash;
            }
    }
    const std::string_view line(out_.data(), n);
    Reset();
    return line;
}

std::string_view ParagraphBuilder::Finish(bool dashPass) { return FinishWith(kept_, dashPass); }

std::string_view ParagraphBuilder::FinishBuffer(std::string_view buffer)
{
    Reset();
    measure_.Reset(buffer.size());
    AppendRaw(buffer.data(), buffer.size(), false, false);
    return FinishWith(buffer, false);
}

} // namespace folio
