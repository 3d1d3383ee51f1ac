/*
 * Converts between cp1251 bytes and Unicode, and maps letter case within cp1251. The case tables
 * and the reverse code-point map are each built once, on first use, from the code-point table and
 * the list of letter pairs. ToUpper, ToLower and EqualNoCase read the case tables, and FromUnicode
 * reads the reverse map for code points outside ASCII and the contiguous alphabet. ToUtf8 expands
 * each byte into the UTF-8 of its code point. FromUtf8 decodes UTF-8 strictly, and any character
 * without a cp1251 byte becomes a question mark.
 */
#include "text/Cp1251.h"

#include <array>
#include <unordered_map>

namespace folio::cp1251 {
namespace {

// Code points of 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order.
constexpr char32_t kHighHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

// Capital/small pairs outside the two contiguous alphabets.
constexpr unsigned char kOtherPairs[][2] = {
    {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D}, {0x8E, 0x9E},
    {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC}, {0xA5, 0xB4}, {0xA8, 0xB8}, {0xAA, 0xBA},
    {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE},
};

// Two 256-entry tables map each byte to its capital or small form; a byte with no case maps to
// itself.
struct CaseTables {
    std::array<unsigned char, 256> upper{};
    std::array<unsigned char, 256> lower{};
    CaseTables()
    {
        for (int i = 0; i < 256; ++i) upper[i] = lower[i] = static_cast<unsigned char>(i);
        // ASCII small letters sit 32 above their capitals.
        for (int i = 'a'; i <= 'z'; ++i) {
            upper[i] = static_cast<unsigned char>(i - 32);
            lower[i - 32] = static_cast<unsigned char>(i);
        }
        // The contiguous small alphabet at 0xE0..0xFF maps 32 down, for example 0xE0 to 0xC0.
        for (int i = 0xE0; i <= 0xFF; ++i) {
            upper[i] = static_cast<unsigned char>(i - 32);
            lower[i - 32] = static_cast<unsigned char>(i);
        }
        // Each pair lists the capital first and the small letter second.
        for (const auto& p : kOtherPairs) {
            upper[p[1]] = p[0];
            lower[p[0]] = p[1];
        }
    }
};

const CaseTables& tables()
{
    // A function-local static is initialised once, on the first call, even when first calls happen
    // concurrently.
    static const CaseTables t;
    return t;
}

const std::unordered_map<char32_t, unsigned char>& reverseMap()
{
    static const auto map = [] {
        std::unordered_map<char32_t, unsigned char> m;
        // Only bytes 0x80..0xFF are entered, because FromUnicode returns code points below 0x80
        // before it looks in the map; emplace keeps the first byte when a code point repeats.
        for (int i = 0x80; i < 0x100; ++i) m.emplace(ToUnicode(static_cast<unsigned char>(i)), i);
        return m;
    }();
    return map;
}

// Encodes one code point in one to three bytes. Every code point ToUnicode returns is below
// U+10000, so four-byte forms never arise; for example, U+0410 gives 0xD0 0x90.
void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

char ToUpper(char c) { return static_cast<char>(tables().upper[static_cast<unsigned char>(c)]); }
char ToLower(char c) { return static_cast<char>(tables().lower[static_cast<unsigned char>(c)]); }

std::string ToUpper(std::string_view s)
{
    std::string out(s);
    for (char& c : out) c = ToUpper(c);
    return out;
}

std::string ToLower(std::string_view s)
{
    std::string out(s);
    for (char& c : out) c = ToLower(c);
    return out;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    // The sizes are checked first, because a byte-by-byte comparison can match only texts of equal
    // length.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ToUpper(a[i]) != ToUpper(b[i])) return false;
    return true;
}

char32_t ToUnicode(unsigned char c)
{
    if (c < 0x80) return c;
    // Bytes 0xC0..0xFF map linearly, so 0xC5 is U+0415.
    if (c >= 0xC0) return 0x0410 + (c - 0xC0);
    return kHighHalf[c - 0x80];
}

char FromUnicode(char32_t cp)
{
    if (cp < 0x80) return static_cast<char>(cp);
    // The contiguous range is computed directly, with no map lookup.
    if (cp >= 0x0410 && cp <= 0x044F) return static_cast<char>(0xC0 + (cp - 0x0410));
    const auto& m = reverseMap();
    auto it = m.find(cp);
    return it == m.end() ? '?' : static_cast<char>(it->second);
}

std::string ToUtf8(std::string_view text)
{
    std::string out;
    // Two output bytes are reserved per input byte, which is enough when every non-ASCII character
    // encodes in two bytes.
    out.reserve(text.size() * 2);
    for (char c : text) appendUtf8(out, ToUnicode(static_cast<unsigned char>(c)));
    return out;
}

std::string FromUtf8(std::string_view text)
{
    // Well-formed UTF-8 only: overlong forms, surrogates and code points above U+10FFFF are
    // invalid. Each invalid sequence (the longest start of a well-formed one, or one byte)
    // becomes one "?", and decoding goes on right after it, so nothing valid is lost.
    std::string out;
    out.reserve(text.size());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        int extra = 0;
        char32_t cp = 0;
        // Only the second byte has a narrowed range; the later continuation bytes always lie in
        // 0x80..0xBF.
        unsigned char low = 0x80, high = 0xBF; // the range of the second byte
        // 0xC0 and 0xC1 are left out because they can only start overlong two-byte forms; 0xF5 and
        // above fall to the else branch.
        if (b >= 0xC2 && b <= 0xDF) { extra = 1; cp = b & 0x1F; }
        else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2; cp = b & 0x0F;
            if (b == 0xE0) low = 0xA0;      // overlong
            if (b == 0xED) high = 0x9F;     // surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3; cp = b & 0x07;
            if (b == 0xF0) low = 0x90;      // overlong
            if (b == 0xF4) high = 0x8F;     // above U+10FFFF
        } else {
            out += '?';
            ++i;
            continue;
        }
        size_t k = 1;
        // The loop stops at the first byte out of range or at the end of the text.
        for (; k <= static_cast<size_t>(extra) && i + k < n; ++k) {
            const unsigned char cb = static_cast<unsigned char>(text[i + k]);
            const unsigned char lo = k == 1 ? low : 0x80, hi = k == 1 ? high : 0xBF;
            if (cb < lo || cb > hi) break;
            cp = (cp << 6) | (cb & 0x3F);
        }
        // For example, E0 80 fails at the second byte with k 1, so one ? is written and decoding
        // resumes at 0x80, which becomes another ?. A lead byte at the very end of the text also
        // ends with k 1 and gives one ?.
        if (k <= static_cast<size_t>(extra)) {
            out += '?';
            i += k;
            continue;
        }
        // A well-formed character with no cp1251 byte still becomes ?, through FromUnicode.
        out += FromUnicode(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

} // namespace folio::cp1251
