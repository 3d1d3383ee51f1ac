#include "text/Utf8Source.h"

#include "text/Cp1251.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8Source, RecognisesUtf8ButNotCp1251OrAscii)
{
    EXPECT_TRUE(folio::LooksLikeUtf8("Война и мир"));
    EXPECT_TRUE(folio::LooksLikeUtf8("\xEF\xBB\xBFplain"));                   // a byte-order mark says so
    EXPECT_FALSE(folio::LooksLikeUtf8(folio::cp1251::FromUtf8("Война и мир"))); // cp1251 bytes
    EXPECT_FALSE(folio::LooksLikeUtf8("plain ASCII"));
    EXPECT_FALSE(folio::LooksLikeUtf8(""));
    EXPECT_FALSE(folio::LooksLikeUtf8("\xC0\x80"));         // overlong
    EXPECT_FALSE(folio::LooksLikeUtf8("\xED\xA0\x80"));     // a surrogate
    EXPECT_FALSE(folio::LooksLikeUtf8("ok \xD0"));           // cut short
}

TEST(Utf8Source, RecodesToCp1251WithCloseFormsAndQuestionMarks)
{
    struct Case {
        const char* utf8;
        const char* cp1251AsUtf8;
    } cases[] = {
        {"\xEF\xBB\xBFМир", "Мир"},                       // the mark is dropped
        {"«Ёж» — 5 … №", "«Ёж» — 5 … №"},                 // cp1251 has these
        {"по‐русски, из‑за, 2−1", "по-русски, из-за, 2-1"}, // Unicode hyphens and minus
        {"a\u2009b\u2003c", "a b c"},                      // thin and em spaces
        {"Crème brûlée, Łódź", "Creme brulee, Lodz"},      // accented Latin letters
        {"e\u0301", "e"},                                  // a combining accent vanishes
        {"x\u200By", "xy"},                                // a zero-width space vanishes
        {"中文 ☺", "?? ?"},                                 // nothing close
        {"bad \xFF byte", "bad ? byte"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(folio::Utf8ToCp1251(c.utf8), folio::cp1251::FromUtf8(c.cp1251AsUtf8)) << c.utf8;
}

TEST(Utf8Source, LeavesOtherBytesAlone)
{
    const std::string cp1251 = folio::cp1251::FromUtf8("Текст");
    bool wasUtf8 = true;
    EXPECT_EQ(folio::SourceBytesToCp1251(cp1251, &wasUtf8), cp1251);
    EXPECT_FALSE(wasUtf8);
    EXPECT_EQ(folio::SourceBytesToCp1251("Текст", &wasUtf8), cp1251);
    EXPECT_TRUE(wasUtf8);
}

} // namespace
