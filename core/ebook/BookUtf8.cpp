/*
 * Turns checked cp1251 text into UTF-8 through two tables built once, on first use: HighHalf holds
 * the UTF-8 of each byte from 0x80 up, and XmlText adds the XML escapes for element text.
 * CheckBookText must pass first, since the writers convert every byte without looking again;
 * BookUtf8 does both steps.
 */
#include "ebook/BookUtf8.h"

#include "io/Error.h"
#include "text/Cp1251.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace folio {

void CheckBookText(std::string_view cp1251Text, std::string_view where, size_t lineNumber)
{
    for (const char c : cp1251Text) {
        const auto b = static_cast<unsigned char>(c);
        // Every control byte but the tab is refused, line feed and carriage return included; byte
        // 0x0B is reported as "0x0B".
        if (b == 0x98 || (b < 0x20 && b != '\t')) {
            char code[8];
            std::snprintf(code, sizeof code, "0x%02X", b);
            std::string message = std::string(where);
            // A lineNumber of 0 leaves the line out of the message.
            if (lineNumber) message += ", строка " + std::to_string(lineNumber);
            throw Error(message + ": знак с кодом " + code + " не из кодовой страницы cp1251 (или управляющий), " +
                        "в книгу его не записать. Исправьте текст и обработайте проект снова.");
        }
    }
}

namespace {

// The UTF-8 of each cp1251 byte from 0x80 on (two or three bytes).
struct Utf8Bytes {
    char bytes[3];
    unsigned char length;
};

const std::array<Utf8Bytes, 128>& HighHalf()
{
    static const std::array<Utf8Bytes, 128> table = [] {
        std::array<Utf8Bytes, 128> t{};
        for (int b = 0x80; b < 0x100; ++b) {
            const char32_t cp = cp1251::ToUnicode(static_cast<unsigned char>(b));
            Utf8Bytes& u = t[b - 0x80];
            // The code points of cp1251 all lie in the Basic Multilingual Plane, so two or three
            // bytes suffice: U+0410 gives D0 90, and U+2014 gives E2 80 94.
            if (cp < 0x800) {
                u = {{static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F)), 0}, 2};
            } else {
                u = {{static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                      static_cast<char>(0x80 | (cp & 0x3F))},
                     3};
            }
        }
        return t;
    }();
    return table;
}

// What each cp1251 byte becomes in XML text: itself, an entity or its UTF-8.
struct XmlBytes {
    char bytes[8];
    unsigned char length;
};

const std::array<XmlBytes, 256>& XmlText()
{
    static const std::array<XmlBytes, 256> table = [] {
        std::array<XmlBytes, 256> t{};
        const auto set = [&t](int b, std::string_view s) {
            std::memcpy(t[b].bytes, s.data(), s.size());
            t[b].length = static_cast<unsigned char>(s.size());
        };
        // Entries up to 0x7F start as the byte itself; the four escapes then replace their
        // entries.
        for (int b = 0; b < 0x80; ++b) set(b, std::string_view(reinterpret_cast<const char*>(&b), 1));
        set('<', "&lt;");
        set('>', "&gt;");
        set('&', "&amp;");
        set('"', "&quot;");
        for (int b = 0x80; b < 0x100; ++b) {
            const Utf8Bytes& u = HighHalf()[b - 0x80];
            set(b, std::string_view(u.bytes, u.length));
        }
        return t;
    }();
    return table;
}

} // namespace

char* WriteXmlTextUtf8(char* out, std::string_view cp1251Text)
{
    const std::array<XmlBytes, 256>& table = XmlText();
    for (const char c : cp1251Text) {
        const XmlBytes& x = table[static_cast<unsigned char>(c)];
        // All eight bytes are copied whatever the length, which is why the caller leaves
        // kXmlTextSlack spare; "a<" writes "a&lt;" and returns out + 5.
        std::memcpy(out, x.bytes, sizeof x.bytes);
        out += x.length;
    }
    return out;
}

void AppendUtf8(std::string& out, std::string_view cp1251Text)
{
    // A book's text goes through here whole: written in place, at most three bytes a byte.
    const std::array<Utf8Bytes, 128>& high = HighHalf();
    const size_t start = out.size();
    // Room for three bytes per input byte lets the loop write without checks; the final resize
    // cuts it back, so "Дом" takes 9 bytes of room and ends at 6.
    out.resize(start + 3 * cp1251Text.size());
    char* p = out.data() + start;
    const char* in = cp1251Text.data();
    const char* const end = in + cp1251Text.size();
    while (in < end) {
        // Runs of ASCII eight bytes at a time.
        while (end - in >= 8) {
            std::uint64_t word;
            std::memcpy(&word, in, 8);
            // Any set high bit ends the fast run, and the bytes go one at a time until the next
            // run.
            if (word & 0x8080808080808080ull) break;
            std::memcpy(p, in, 8);
            in += 8;
            p += 8;
        }
        if (in == end) break;
        const auto b = static_cast<unsigned char>(*in++);
        if (b < 0x80) {
            *p++ = static_cast<char>(b);
            continue;
        }
        const Utf8Bytes& u = high[b - 0x80];
        // Three bytes are copied even for two-byte entries; the spare one is overwritten by the
        // next character or cut off by the final resize.
        std::memcpy(p, u.bytes, 3);
        p += u.length;
    }
    out.resize(static_cast<size_t>(p - out.data()));
}

std::string BookUtf8(std::string_view cp1251Text, std::string_view where, size_t lineNumber)
{
    CheckBookText(cp1251Text, where, lineNumber);
    std::string out;
    out.reserve(cp1251Text.size() * 2);
    AppendUtf8(out, cp1251Text);
    return out;
}

} // namespace folio
