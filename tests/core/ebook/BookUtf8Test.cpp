#include "ebook/BookUtf8.h"

#include "ebook/XmlWriter.h"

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

// Book text goes into the XML escaped by the writer itself: what it writes must be what
// libxml2 writes for the same text in UTF-8, for every byte a book may hold, in paragraphs
// longer than the slice the writer converts at a time and empty ones.
TEST(BookUtf8, XmlTextIsWhatLibxml2WritesForTheSameText)
{
    std::string every;
    for (int b = 0; b < 256; ++b)
        if (b == '\t' || (b >= 0x20 && b != 0x98)) every += static_cast<char>(b);
    std::string longText;
    while (longText.size() < 200000) longText += every + "<a href=\"x\">&amp;</a> ";
    for (const std::string& text : {every, longText, std::string(), folio::cp1251::FromUtf8("«Он» & <она> \"")}) {
        const auto document = [&](bool ours) {
            std::string out;
            folio::XmlWriter x(out);
            x.Start("p");
            if (ours) x.TextCp1251(text);
            else x.Text(folio::cp1251::ToUtf8(text));
            x.End();
            x.Finish();
            return out;
        };
        const std::string ours = document(true);
        EXPECT_EQ(ours, document(false)) << text.size();
        EXPECT_NE(ours.find(text.empty() ? "<p></p>" : "&lt;"), std::string::npos);
    }
}

} // namespace
