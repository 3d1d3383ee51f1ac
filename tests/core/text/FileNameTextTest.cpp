/*
 * Checks the two file name conversions against a table. Each case gives raw bytes and the expected
 * UTF-8 and cp1251 results. The cases cover plain ASCII, one name in either encoding, a path whose
 * components differ in encoding, a character cp1251 lacks (shown as ?), and the empty string.
 */
#include "text/FileNameText.h"

#include <gtest/gtest.h>

namespace {

TEST(FileNameText, EachPartShownAsUtf8WhereItIsElseAsCp1251)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::string utf8, cp1251;
    } cases[] = {
        {"ASCII", "book.txt", "book.txt", "book.txt"},
        {"made on this system", "Муму.txt", "Муму.txt", "\xCC\xF3\xEC\xF3.txt"},
        {"from an older machine", "\xCC\xF3\xEC\xF3.txt", "Муму.txt", "\xCC\xF3\xEC\xF3.txt"},
        {"a UTF-8 folder holding a cp1251 name", "/home/ред/\xCC\xF3\xEC\xF3.txt", "/home/ред/Муму.txt",
         "/home/\xF0\xE5\xE4/\xCC\xF3\xEC\xF3.txt"},
        {"a UTF-8 name that cp1251 cannot spell", "書.txt", "書.txt", "?.txt"},
        {"empty", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(folio::FileNameToUtf8(c.bytes), c.utf8) << c.what;
        EXPECT_EQ(folio::FileNameToCp1251(c.bytes), c.cp1251) << c.what;
    }
}

} // namespace
