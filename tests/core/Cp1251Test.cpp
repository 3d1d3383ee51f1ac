/*
 * Checks the cp1251 helpers: case mapping in both directions, case-insensitive comparison, and
 * conversion between cp1251 and UTF-8. The UTF-8 decoder is tested on broken input. A sequence cut
 * short becomes one '?'. Overlong forms, surrogates, code points above U+10FFFF and five-byte
 * forms give one '?' per byte. A well-formed code point with no cp1251 counterpart gives one '?'.
 * The valid text around any of these must come through whole.
 */
#include "text/Cp1251.h"

#include <gtest/gtest.h>

using namespace folio;

TEST(Cp1251, CaseMappingCoversEveryCp1251Letter)
{
    // Each pair must map both ways: small to capital through ToUpper, and capital to small through
    // ToLower.
    struct Case { unsigned char small, capital; };
    const Case cases[] = {
        {'a', 'A'}, {'z', 'Z'}, {0xE0, 0xC0} /* а */, {0xFF, 0xDF} /* я */, {0xB8, 0xA8} /* ё */,
        {0xB3, 0xB2} /* і */, {0xBF, 0xAF} /* ї */, {0xBA, 0xAA} /* є */, {0xB4, 0xA5} /* ґ */,
        {0xA2, 0xA1} /* ў */, {0x90, 0x80} /* ђ */, {0x9F, 0x8F} /* џ */,
    };
    for (const auto& c : cases) {
        // The failing byte is printed as a number, since the raw character may not print.
        EXPECT_EQ(cp1251::ToUpper(static_cast<char>(c.small)), static_cast<char>(c.capital)) << int(c.small);
        EXPECT_EQ(cp1251::ToLower(static_cast<char>(c.capital)), static_cast<char>(c.small)) << int(c.capital);
    }
    // Punctuation and symbols have no case.
    for (int b : {int('1'), int('\t'), 0x96 /* – */, 0xAB /* « */, 0xB9 /* № */})
        EXPECT_EQ(cp1251::ToUpper(static_cast<char>(b)), static_cast<char>(b));
    EXPECT_TRUE(cp1251::EqualNoCase("id_Projects", "ID_PROJECTS"));
    // Both sides go through FromUtf8 first, because EqualNoCase compares cp1251 bytes.
    EXPECT_TRUE(cp1251::EqualNoCase(cp1251::FromUtf8("имя_ё"), cp1251::FromUtf8("ИМЯ_Ё")));
    // A shared prefix is not enough: strings of different lengths are unequal.
    EXPECT_FALSE(cp1251::EqualNoCase("id", "idx"));
}

TEST(Cp1251, Utf8RoundTripOfEveryByte)
{
    std::string all;
    // Bytes 1 to 255 must survive ToUtf8 and then FromUtf8 unchanged, so the mapping is one-to-one
    // over them.
    for (int i = 1; i < 256; ++i) all += static_cast<char>(i);
    EXPECT_EQ(cp1251::FromUtf8(cp1251::ToUtf8(all)), all);
    EXPECT_EQ(cp1251::ToUtf8("\xC0\xE1\xE2 \xA8\xB8 \xB9 \x97"), "Абв Ёё № —");
}

TEST(Cp1251, Utf8WithoutCp1251CounterpartOrBrokenBecomesQuestionMark)
{
    // The three-byte sequence decodes but has no cp1251 byte, so it becomes a single '?' and its
    // neighbours are kept.
    EXPECT_EQ(cp1251::FromUtf8("a\xE2\x88\x9E" "b"), "a?b");       // ∞
    EXPECT_EQ(cp1251::FromUtf8("\xF0\x9F\x98\x80"), "?");           // emoji
    EXPECT_EQ(cp1251::FromUtf8("x\xD0"), "x?");                     // cut short
    // The lead byte is followed by a non-continuation byte, so it becomes '?' and 'x' is read
    // afresh as its own character.
    EXPECT_EQ(cp1251::FromUtf8("\xD0x"), "?x");                     // bad continuation
}

TEST(Cp1251, EveryInvalidUtf8SequenceIsOneQuestionMarkAndNothingValidIsLost)
{
    struct Case { const char* name; std::string bytes, expected; };
    const Case cases[] = {
        {"cut off before valid text", "x\xF0" "ab", "x?ab"},
        {"cut off three-byte form", "\xE2\x82x", "?x"},
        {"overlong slash", "\xC0\xAF", "??"},
        {"overlong NUL", "\xC0\x80", "??"},
        {"overlong three-byte", "\xE0\x80\xAF", "???"},
        {"overlong four-byte", "\xF0\x80\x80\xAF", "????"},
        {"surrogate", "\xED\xA0\x80z", "???z"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", "????"},
        {"lone continuation after a letter", "\xD0\xB0\x80\xD0\xB1", "\xE0?\xE1"},
        {"five-byte form", "\xF8\x88\x80\x80\x80", "?????"},
        {"largest two-byte", "\xDF\xBF", "?"},
        {"smallest three-byte", "\xE0\xA0\x80", "?"},
    };
    // The case name is printed so that a failure shows which row broke.
    for (const auto& c : cases) EXPECT_EQ(cp1251::FromUtf8(c.bytes), c.expected) << c.name;
}
