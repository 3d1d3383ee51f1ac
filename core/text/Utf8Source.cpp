#include "text/Utf8Source.h"

#include "text/Cp1251.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace folio {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// One decoded character: its code point and how many bytes it took; or, for a bad sequence,
// how many bytes it spans (a byte that starts no sequence, or the start of one that breaks
// off: overlong forms and surrogates break off after their first byte).
struct Decoded {
    char32_t cp;
    size_t length;
    bool valid;
};

Decoded DecodeAt(std::string_view s, size_t i)
{
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) return {b, 1, true};
    size_t extra;
    char32_t cp;
    unsigned char low = 0x80, high = 0xBF; // the second byte's range
    if (b >= 0xC2 && b <= 0xDF) { extra = 1; cp = b & 0x1F; }
    else if (b >= 0xE0 && b <= 0xEF) {
        extra = 2;
        cp = b & 0x0F;
        if (b == 0xE0) low = 0xA0;       // no overlong forms
        else if (b == 0xED) high = 0x9F; // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        extra = 3;
        cp = b & 0x07;
        if (b == 0xF0) low = 0x90;
        else if (b == 0xF4) high = 0x8F; // nothing above U+10FFFF
    } else {
        return {0, 1, false};
    }
    for (size_t k = 1; k <= extra; ++k) {
        if (i + k >= s.size()) return {0, k, false};
        const unsigned char c = static_cast<unsigned char>(s[i + k]);
        if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return {0, k, false};
        cp = (cp << 6) | (c & 0x3F);
    }
    return {cp, extra + 1, true};
}

// Plain letters of the accented Latin letters U+00C0..U+017F ('\0' where there is none).
constexpr char kLatinBase[] =
    "AAAAAAACEEEEIIII" "DNOOOOO\0OUUUUYTs"   // U+00C0..U+00DF (x, thorn, sharp s)
    "aaaaaaaceeeeiiii" "dnooooo\0ouuuuyty"   // U+00E0..U+00FF
    "AaAaAaCcCcCcCcDd" "DdEeEeEeEeEeGgGg"   // U+0100..U+011F
    "GgGgHhHhIiIiIiIi" "IiJjJjKkkLlLlLlL"   // U+0120..U+013F
    "lLlNnNnNnnNnOoOo" "OoOoRrRrRrSsSsSs"   // U+0140..U+015F
    "SsTtTtTtUuUuUuUu" "UuUuWwYyYZzZzZzs";  // U+0160..U+017F

// The close cp1251 form of a character cp1251 does not have, as bytes (empty: it vanishes);
// nothing when there is no obvious one.
std::optional<std::string> CloseForm(char32_t cp)
{
    if (cp >= 0xC0 && cp <= 0x17F) {
        const char c = kLatinBase[cp - 0xC0];
        if (c != '\0') return std::string(1, c);
        return std::nullopt;
    }
    if (cp >= 0x300 && cp <= 0x36F) return std::string(); // combining accents
    switch (cp) {
    case 0x200B: case 0x200C: case 0x200D: case 0x2060: case 0xFEFF: return std::string(); // zero width
    case 0x2010: case 0x2011: case 0x2043: case 0x2212: case 0xFE63: case 0xFF0D: return std::string("-");
    case 0x2012: return std::string("\x96");              // figure dash: en dash
    case 0x2015: case 0x2E3A: return std::string("\x97"); // horizontal bar, two-em dash: em dash
    case 0x2000: case 0x2001: case 0x2002: case 0x2003: case 0x2004: case 0x2005: case 0x2006:
    case 0x2008: case 0x2009: case 0x200A: case 0x205F: case 0x3000: return std::string(" ");
    case 0x2007: case 0x202F: return std::string("\xA0"); // no-break spaces
    case 0x201B: case 0x2032: case 0x02BC: case 0x02B9: return std::string("'");
    case 0x201F: case 0x2033: case 0x02BA: return std::string("\"");
    case 0x2035: return std::string("`");
    case 0x2039: case 0x203A: return std::nullopt;          // cp1251 has them (8B, 9B)
    case 0x2024: return std::string(".");
    case 0x2025: return std::string("..");
    case 0x2044: case 0x2215: return std::string("/");
    case 0x2217: return std::string("*");
    case 0x2028: case 0x2029: return std::string("\r\n");
    default: return std::nullopt;
    }
}

// A bad sequence that only breaks off because the bytes end: the next block may complete it.
bool CutShort(std::string_view s, size_t i, const Decoded& d)
{
    const unsigned char b = static_cast<unsigned char>(s[i]);
    return !d.valid && i + d.length == s.size() && b >= 0xC2 && b <= 0xF4;
}

// Hands each character of the block to `each`, in order. `pending` holds the start of a
// character that the previous block cut (a valid start); unless `last`, a character this
// block cuts is kept there for the next one. With `skipAscii`, ASCII is not handed on.
template <bool skipAscii, typename Each>
void DecodeBlock(char (&pending)[4], size_t& pendingSize, std::string_view s, bool last, Each&& each)
{
    size_t i = 0;
    if (pendingSize > 0) {
        char joined[4];
        std::memcpy(joined, pending, pendingSize);
        const size_t take = std::min(s.size(), sizeof joined - pendingSize);
        if (take > 0) std::memcpy(joined + pendingSize, s.data(), take); // an empty block may have no pointer
        const std::string_view j(joined, pendingSize + take);
        const Decoded d = DecodeAt(j, 0);
        if (!last && CutShort(j, 0, d)) { // the block was shorter than the rest of the character
            if (take > 0) std::memcpy(pending + pendingSize, s.data(), take);
            pendingSize += take;
            return;
        }
        each(d);
        // The pending bytes are a valid start, so the character ends within this block.
        i = d.length - pendingSize;
        pendingSize = 0;
    }
    while (i < s.size()) {
        if constexpr (skipAscii) {
            while (i + 8 <= s.size()) {
                std::uint64_t word;
                std::memcpy(&word, s.data() + i, 8);
                if (word & 0x8080808080808080ull) break;
                i += 8;
            }
            if (i == s.size()) break;
            if (static_cast<unsigned char>(s[i]) < 0x80) {
                ++i;
                continue;
            }
        }
        const Decoded d = DecodeAt(s, i);
        if (!last && CutShort(s, i, d)) {
            pendingSize = s.size() - i;
            std::memcpy(pending, s.data() + i, pendingSize);
            return;
        }
        each(d);
        i += d.length;
    }
}

} // namespace

bool IsValidUtf8(std::string_view bytes)
{
    for (size_t i = 0; i < bytes.size();) {
        const Decoded d = DecodeAt(bytes, i);
        if (!d.valid) return false;
        i += d.length;
    }
    return true;
}

void Utf8Verdict::Add(std::string_view bytes)
{
    const size_t take = std::min(bytes.size(), sizeof head_ - headSize_);
    if (take > 0) std::memcpy(head_ + headSize_, bytes.data(), take);
    headSize_ += take;
    DecodeBlock<true>(pending_, pendingSize_, bytes, false, [this](const Decoded& d) { Count(d.valid, d.length); });
}

void Utf8Verdict::Count(bool valid, size_t length)
{
    if (!valid) ++bad_;
    else if (length > 1) ++characters_;
}

bool Utf8Verdict::Bom() const { return std::string_view(head_, headSize_) == kBom; }

bool Utf8Verdict::Finish()
{
    DecodeBlock<true>(pending_, pendingSize_, {}, true, [this](const Decoded& d) { Count(d.valid, d.length); });
    return Bom() || (characters_ > 0 && bad_ * kUtf8CharactersPerBadSequence <= characters_);
}

bool Utf8Verdict::RuledOut(std::uint64_t bytesLeft) const
{
    if (headSize_ < sizeof head_ || Bom()) return false;
    // Every character still to come takes two bytes at least.
    const std::uint64_t mostCharacters = characters_ + (bytesLeft + pendingSize_) / 2;
    return bad_ * kUtf8CharactersPerBadSequence > mostCharacters;
}

bool LooksLikeUtf8(std::string_view bytes)
{
    Utf8Verdict verdict;
    verdict.Add(bytes);
    return verdict.Finish();
}

void Utf8Recoder::Recode(std::string_view bytes, bool last, std::string& out)
{
    DecodeBlock<false>(pending_, pendingSize_, bytes, last, [&](const Decoded& d) {
        if (!started_) {
            started_ = true;
            if (d.valid && d.cp == 0xFEFF && d.length == kBom.size()) return; // the byte-order mark
        }
        if (!d.valid) { out += '?'; return; }
        if (d.length == 1) { out += static_cast<char>(d.cp); return; }
        const char byte = cp1251::FromUnicode(d.cp);
        if (byte != '?') { out += byte; return; }
        if (const auto close = CloseForm(d.cp)) out += *close;
        else out += '?';
    });
}

std::string Utf8ToCp1251(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    Utf8Recoder().Recode(utf8, true, out);
    return out;
}

std::string SourceBytesToCp1251(std::string_view bytes, bool* wasUtf8)
{
    const bool utf8 = LooksLikeUtf8(bytes);
    if (wasUtf8) *wasUtf8 = utf8;
    return utf8 ? Utf8ToCp1251(bytes) : std::string(bytes);
}

} // namespace folio
