/*
 * Checks how choice names become keys for a key=value settings syntax and back. Characters the
 * syntax cannot hold are written as %XX with two uppercase hexadecimal digits, and other names
 * stay as they are. EncodeChoiceKeys encodes a whole list so that names differing only in letter
 * case get keys that also differ when case is ignored. It throws Error when no such keys exist.
 */
#include "metadata/ChoiceKey.h"

#include "io/Error.h"
#include "text/Cp1251.h"

#include <gtest/gtest.h>

using namespace folio;

namespace {
std::string Cp(const char* utf8) { return cp1251::FromUtf8(utf8); }
} // namespace

TEST(ChoiceKey, OrdinaryNamesAreStoredAsTheyStand)
{
    // A percent sign is escaped only before two hexadecimal digits, so "50%", "a%4" and "%ZZ" stay
    // plain. The empty name stays empty.
    for (const char* name : {"Толстой Л.", "Научная фантастика", "Мир Полудня", "100% любовь", "50%", "a%4",
                             "%ZZ", "Сказки (сборник)", "Дж. Р. Р. Толкин", "\"Кавычки\"", "a b", ""}) {
        const std::string n = Cp(name);
        EXPECT_EQ(EncodeChoiceKey(n), n) << name;
        EXPECT_EQ(DecodeChoiceKey(n), n) << name;
    }
}

TEST(ChoiceKey, NamesTheKeySyntaxCannotHoldAreEscapedAndComeBack)
{
    struct Case { std::string name, key; };
    // Only leading and trailing blanks are escaped, so the inner space in "in side" stays. "%41"
    // becomes "%2541" so that it does not decode as an escape. Control bytes and the byte 0x98 are
    // escaped.
    const Case cases[] = {
        {"a=b", "a%3Db"},
        {Cp("[Серия]"), Cp("%5BСерия%5D")},
        {";x", "%3Bx"},
        {"  two", "%20%20two"},
        {"end\t ", "end%09%20"},
        {"in side", "in side"},
        {"%41", "%2541"},
        {"%4%3", "%4%3"},
        {std::string("a\x01" "b"), "a%01b"},
        {std::string("\x98"), "%98"},
        {" ", "%20"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeChoiceKey(c.name), c.key) << cp1251::ToUtf8(c.name);
        EXPECT_EQ(DecodeChoiceKey(EncodeChoiceKey(c.name)), c.name) << cp1251::ToUtf8(c.name);
    }
}

TEST(ChoiceKey, EscapedLettersStillDecode)
{
    const std::string name = Cp("ИВАНОВ И.%41");
    // With true, the letters are escaped too. The space, the dot and the digits stay plain, and
    // the percent sign is still escaped as %25.
    const std::string key = EncodeChoiceKey(name, true);
    EXPECT_EQ(key, "%C8%C2%C0%CD%CE%C2 %C8.%2541");
    EXPECT_EQ(DecodeChoiceKey(key), name);
}

TEST(ChoiceKey, NamesDifferingOnlyInLetterCaseGetDistinctKeys)
{
    const std::vector<std::string> names{Cp("Иванов И."), Cp("ИВАНОВ И."), "Ab", "aB", Cp("Иванов И."), "AB"};
    const std::vector<std::string> keys = EncodeChoiceKeys(names);
    ASSERT_EQ(keys.size(), names.size());
    // The first spelling of a name keeps its plain key. The later all-capitals spelling is the one
    // that must be escaped.
    EXPECT_EQ(keys[0], names[0]);
    EXPECT_EQ(keys[2], "Ab");
    EXPECT_EQ(keys[4], keys[0]); // the same name twice is one key
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(DecodeChoiceKey(keys[i]), names[i]) << i;
        for (size_t j = 0; j < i; ++j)
            if (names[i] != names[j]) {
                // Every pair of distinct names must have keys that differ even when letter case is
                // ignored.
                EXPECT_FALSE(cp1251::EqualNoCase(keys[i], keys[j])) << i << " " << j;
            }
    }
}

TEST(ChoiceKey, NamesThatNoKeyCanTellApartAreRefused)
{
    // "И" after "и" would be escaped as "%C8", which differs only in letter case from the
    // plain name "%c8" (small hexadecimal digits are no escape).
    EXPECT_NO_THROW(EncodeChoiceKeys({"%c8", Cp("и")}));
    // With three names, no set of keys keeps all of them apart, so encoding throws rather than
    // hand out clashing keys.
    EXPECT_THROW(EncodeChoiceKeys({"%c8", Cp("и"), Cp("И")}), Error);
}
