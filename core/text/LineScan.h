#pragma once
// The one scan over the engine's source text: where a line ends (CR or LF) and how many "…"
// it holds on the way. Sixteen bytes at a time where the CPU allows; almost every line holds
// neither an ellipsis nor anything but letters, spaces and punctuation.

#include "text/TypographyChars.h"

#include <cstddef>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace folio {

struct LineEnd {
    const char* at;  // the first CR or LF, or `end` when there is none
    size_t ellipses; // "…" before it
};

inline LineEnd FindLineEnd(const char* p, const char* end)
{
    size_t ellipses = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), el = _mm_set1_epi8(kEllipsis);
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i breaks = _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf));
        const __m128i dots = _mm_cmpeq_epi8(v, el);
        if (_mm_movemask_epi8(_mm_or_si128(breaks, dots)) == 0) {
            p += 16;
            continue;
        }
        const unsigned lineBreaks = static_cast<unsigned>(_mm_movemask_epi8(breaks));
        unsigned ellipsisBits = static_cast<unsigned>(_mm_movemask_epi8(dots));
        if (lineBreaks != 0) ellipsisBits &= (1u << __builtin_ctz(lineBreaks)) - 1;
        for (; ellipsisBits != 0; ellipsisBits &= ellipsisBits - 1) ++ellipses; // rare: no popcount call
        if (lineBreaks == 0) {
            p += 16;
            continue;
        }
        return {p + __builtin_ctz(lineBreaks), ellipses};
    }
#endif
    for (; p < end; ++p) {
        if (*p == '\r' || *p == '\n') break;
        ellipses += *p == kEllipsis;
    }
    return {p, ellipses};
}

} // namespace folio
