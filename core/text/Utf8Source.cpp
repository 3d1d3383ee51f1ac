#include "text/Utf8Source.h"

#include "text/Cp1251.h"

#include <optional>

namespace folio {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// One decoded character: its code point and how many bytes it took; nothing for a byte that
// does not start a valid sequence (overlong forms and surrogates included).
struct Decoded { char32_t cp; size_t length; };

std::optional<Decoded> DecodeAt(std::string_view s, size_t i)
{
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) return Decoded{b, 1};
    size_t extra;
    char32_t cp;
    char32_t minimum;
    if (b >= 0xC2 && b <= 0xDF) { extra = 1; cp = b & 0x1F; minimum = 0x80; }
    else if ((b & 0xF0) == 0xE0) { extra = 2; cp = b & 0x0F; minimum = 0x800; }
    else if (b >= 0xF0 && b <= 0xF4) { extra = 3; cp = b & 0x07; minimum = 0x10000; }
    else return std::nullopt;
    if (i + extra >= s.size()) return std::nullopt; // cut short at the end
    for (size_t k = 1; k <= extra; ++k) {
        const unsigned char c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    return Decoded{cp, extra + 1};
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

} // namespace

bool LooksLikeUtf8(std::string_view bytes)
{
    if (bytes.starts_with(kBom)) return true;
    bool anyMultiByte = false;
    for (size_t i = 0; i < bytes.size();) {
        const auto d = DecodeAt(bytes, i);
        if (!d) return false;
        if (d->length > 1) anyMultiByte = true;
        i += d->length;
    }
    return anyMultiByte;
}

std::string Utf8ToCp1251(std::string_view utf8)
{
    if (utf8.starts_with(kBom)) utf8.remove_prefix(kBom.size());
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const auto d = DecodeAt(utf8, i);
        if (!d) { out += '?'; ++i; continue; }
        i += d->length;
        if (d->length == 1) { out += static_cast<char>(d->cp); continue; }
        const char byte = cp1251::FromUnicode(d->cp);
        if (byte != '?') { out += byte; continue; }
        if (const auto close = CloseForm(d->cp)) out += *close;
        else out += '?';
    }
    return out;
}

std::string SourceBytesToCp1251(std::string_view bytes, bool* wasUtf8)
{
    const bool utf8 = LooksLikeUtf8(bytes);
    if (wasUtf8) *wasUtf8 = utf8;
    return utf8 ? Utf8ToCp1251(bytes) : std::string(bytes);
}

} // namespace folio
