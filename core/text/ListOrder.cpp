/*
 * Builds a weight for each cp1251 byte at compile time. ListLess compares names by these weights,
 * then by length, then by raw bytes, which gives a strict total order.
 */
#include "text/ListOrder.h"

#include <array>

namespace folio {

namespace {

// Primary weight of each cp1251 byte: its group and place, letter case folded.
constexpr std::array<unsigned short, 256> MakeWeights()
{
    std::array<unsigned short, 256> w{};
    for (int c = 0; c < 256; ++c) w[c] = static_cast<unsigned short>(c); // blanks, punctuation, symbols
    for (int c = '0'; c <= '9'; ++c) w[c] = static_cast<unsigned short>(0x100 + (c - '0'));
    for (int c = 0; c < 26; ++c) {
        w['A' + c] = static_cast<unsigned short>(0x200 + c);
        w['a' + c] = static_cast<unsigned short>(0x200 + c);
    }
    // А..Е are 0..5, Ё 6, Ж..Я 7..32.
    for (int c = 0; c < 32; ++c) {
        // Skipping place 6 leaves room for Ё; for example, Ж at C6 (c = 6) gets 0x307.
        const auto place = static_cast<unsigned short>(0x300 + (c <= 5 ? c : c + 1));
        w[0xC0 + c] = place;
        w[0xE0 + c] = place;
    }
    w[0xA8] = w[0xB8] = 0x300 + 6; // Ё ё
    return w;
}

constexpr std::array<unsigned short, 256> kWeights = MakeWeights();

} // namespace

bool ListLess(std::string_view a, std::string_view b)
{
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const unsigned short wa = kWeights[static_cast<unsigned char>(a[i])];
        const unsigned short wb = kWeights[static_cast<unsigned char>(b[i])];
        if (wa != wb) return wa < wb;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    // When weights and length are equal, as for "Abc" and "abc", the names still order by bytes,
    // so the capital comes first.
    return a < b;
}

} // namespace folio
