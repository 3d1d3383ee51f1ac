#include "ebook/BookUtf8.h"

#include "text/Cp1251.h"

#include <gtest/gtest.h>

namespace {

// Every cp1251 byte, alone and among runs of ASCII of every length around the eight bytes read
// at a time, appended behind what the string already holds.
TEST(BookUtf8, AppendsTheUtf8OfEveryByte)
{
    std::string every;
    for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
    std::vector<std::string> texts{"", every, folio::cp1251::FromUtf8("Ёжик в «тумане» — №5…")};
    for (size_t run = 0; run <= 17; ++run)
        for (const char high : {'\xC0', '\x98', '\xB9'}) {
            texts.push_back(std::string(run, 'a') + high + std::string(run, 'b'));
            texts.push_back(high + std::string(run, 'c'));
        }
    for (const std::string& text : texts) {
        std::string out = "before ";
        folio::AppendUtf8(out, text);
        EXPECT_EQ(out, "before " + folio::cp1251::ToUtf8(text)) << testing::PrintToString(text);
    }
}

} // namespace
