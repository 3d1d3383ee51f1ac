/*
 * Counts every byte value of the text, either in one call or summed across parts given to
 * Cp1251Detector::Add, and lets the three most frequent bytes from 7F to FF vote for a code page.
 * DetectCp1251 is the single-part use of the same detector.
 */
#include "text/DetectCp1251.h"

#include <array>
#include <cstdint>

namespace folio {
namespace {

std::array<uint64_t, 256> CountBytes(std::string_view text)
{
    // Four interleaved tables keep neighbouring equal bytes from serialising on one counter.
    std::array<std::array<uint64_t, 256>, 4> part{};
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        ++part[0][p[i]];
        ++part[1][p[i + 1]];
        ++part[2][p[i + 2]];
        ++part[3][p[i + 3]];
    }
    // The last n mod 4 bytes all go to the first table; for n = 10, bytes 8 and 9 are counted
    // there.
    for (; i < n; ++i) ++part[0][p[i]];
    std::array<uint64_t, 256> counts{};
    for (int b = 0; b < 256; ++b) counts[b] = part[0][b] + part[1][b] + part[2][b] + part[3][b];
    return counts;
}

bool IsOneOf(int v, int a, int b, int c) { return v == a || v == b || v == c; }

} // namespace

void Cp1251Detector::Add(std::string_view part)
{
    const auto counts = CountBytes(part);
    for (int b = 0; b < 256; ++b) counts_[b] += counts[b];
}

bool DetectCp1251(std::string_view text)
{
    Cp1251Detector detector;
    detector.Add(text);
    return detector.IsCp1251();
}

bool Cp1251Detector::IsCp1251() const
{
    auto counts = counts_;
    int cp866 = 0, cp1251 = 0, koi8 = 0;
    for (int pick = 0; pick < 3; ++pick) {
        // Starting at 7F with a strict comparison sends ties to the lower byte; with no high bytes
        // every pick is 7F, which votes for no page.
        int best = 0x7F;
        for (int v = 0x7F; v <= 0xFF; ++v)
            if (counts[v] > counts[best]) best = v;
        counts[best] = 0;
        cp866 += IsOneOf(best, 0xA5, 0xA8, 0xAE);
        cp1251 += IsOneOf(best, 0xE5, 0xE8, 0xEE);
        koi8 += IsOneOf(best, 0xC5, 0xC9, 0xCF);
    }
    return cp1251 >= cp866 && cp1251 >= koi8;
}

} // namespace folio
