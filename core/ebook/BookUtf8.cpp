#include "ebook/BookUtf8.h"

#include "io/Error.h"
#include "text/Cp1251.h"

#include <cstdio>

namespace folio {

void CheckBookText(std::string_view cp1251Text, std::string_view where, size_t lineNumber)
{
    for (const char c : cp1251Text) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0x98 || (b < 0x20 && b != '\t')) {
            char code[8];
            std::snprintf(code, sizeof code, "0x%02X", b);
            std::string message = std::string(where);
            if (lineNumber) message += ", строка " + std::to_string(lineNumber);
            throw Error(message + ": знак с кодом " + code + " не из кодовой страницы cp1251 (или управляющий), " +
                        "в книгу его не записать. Исправьте текст и обработайте проект снова.");
        }
    }
}

void AppendUtf8(std::string& out, std::string_view cp1251Text)
{
    for (const char c : cp1251Text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
            continue;
        }
        const char32_t cp = cp1251::ToUnicode(b);
        if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
        } else {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        }
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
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
