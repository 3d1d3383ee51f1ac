#include "ebook/BookUtf8.h"

#include "io/Error.h"
#include "text/Cp1251.h"

#include <cstdio>

namespace folio {

std::string BookUtf8(std::string_view cp1251Text, std::string_view where, size_t lineNumber)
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
    return cp1251::ToUtf8(cp1251Text);
}

} // namespace folio
