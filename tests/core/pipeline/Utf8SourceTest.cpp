#include "text/Utf8Source.h"

#include "text/Cp1251.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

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

namespace {

// A Russian paragraph in UTF-8, n times.
std::string RussianUtf8(int n)
{
    std::string text;
    for (int i = 0; i < n; ++i) text += "Он сказал, что не пойдет в этот вечер никуда. ";
    return text;
}

} // namespace

TEST(Utf8Source, DecidesOnTheWholeTextAndToleratesAFewBadSequences)
{
    const std::string cp1251 = folio::cp1251::FromUtf8(RussianUtf8(20));
    std::string cp866 = cp1251;
    for (char& c : cp866) { // the test's own small table: А..п, р..я
        const unsigned char b = static_cast<unsigned char>(c);
        if (b >= 0xC0 && b <= 0xEF) c = static_cast<char>(b - 0xC0 + 0x80);
        else if (b >= 0xF0) c = static_cast<char>(b - 0xF0 + 0xE0);
    }
    // Ten characters outside ASCII vote for UTF-8 against one bad sequence.
    const std::string ten = "ТекстТекст";
    const std::string nine = "ТекстТекс";
    struct Case {
        const char* what;
        std::string bytes;
        bool utf8;
    } cases[] = {
        {"a book with one bad byte near its end", RussianUtf8(50) + "\xFF конец", true},
        {"a book cut in the middle of its last letter", RussianUtf8(50) + "\xD0", true},
        {"a book with a few bad bytes here and there", "\xC0" + RussianUtf8(20) + "\xFE" + RussianUtf8(20) + "\x80", true},
        {"ten letters and one bad byte", ten + "\xFF", true},
        {"nine letters and one bad byte", nine + "\xFF", false},
        {"cp1251", cp1251, false},
        {"cp1251 with letter pairs that happen to be UTF-8 (Тё)", cp1251 + folio::cp1251::FromUtf8("Тё Тё Тё"), false},
        {"cp866", cp866, false},
        {"plain ASCII", "plain ASCII", false},
        {"a byte-order mark before bad bytes", "\xEF\xBB\xBF\xFF\xFE", true},
    };
    for (const Case& c : cases) EXPECT_EQ(folio::LooksLikeUtf8(c.bytes), c.utf8) << c.what;
}

TEST(Utf8Source, OneQuestionMarkPerBadSequence)
{
    struct Case {
        const char* utf8;
        const char* cp1251AsUtf8;
    } cases[] = {
        {"a\xFF" "b", "a?b"},             // a byte that starts nothing
        {"a\xE2\x80" "b", "a?b"},         // a dash cut after two of its three bytes
        {"a\xF0\x9F\x98" "b", "a?b"},     // four-byte character cut after three
        {"a\xD0", "a?"},                  // cut at the end
        {"a\xE2\x80\xE2\x80\x94", "a?—"}, // a cut dash before a whole one
        {"a\x80\x80" "b", "a??b"},        // two stray continuation bytes
        {"a\xC0\x80" "b", "a??b"},        // an overlong form: two bytes that start nothing
        {"a\xED\xA0\x80" "b", "a???b"},   // a surrogate: never valid past its first byte
    };
    for (const auto& c : cases)
        EXPECT_EQ(folio::Utf8ToCp1251(c.utf8), folio::cp1251::FromUtf8(c.cp1251AsUtf8)) << c.utf8;
}

namespace {

// The text in blocks of `size` bytes (the last one shorter).
std::vector<std::string_view> Blocks(std::string_view text, size_t size)
{
    std::vector<std::string_view> blocks;
    for (size_t at = 0; at < text.size(); at += size) blocks.push_back(text.substr(at, size));
    return blocks;
}

} // namespace

// A text read a block at a time gets the answer and the bytes of the whole text, wherever a
// character, a bad sequence or the byte-order mark is cut.
TEST(Utf8Source, BlockByBlockAgreesWithTheWholeText)
{
    const std::string cp1251 = folio::cp1251::FromUtf8(RussianUtf8(3));
    const std::string texts[] = {
        "\xEF\xBB\xBF" "Мир — «да»",           // the mark, then characters of two and three bytes
        "\xEF\xBB" "x Мир",                     // the start of a mark only
        "a\xF0\x9F\x98\x80" "b\xF0\x9F\x98" "c", // four bytes whole, then cut
        "Ёж\xE2\x80\xE2\x80\x94 \xED\xA0\x80 \xC0\x80 \x80\x80 \xD0",
        "ТекстТекс\xFF",                         // nine letters and one bad byte
        "ТекстТекст\xFF",
        cp1251,
        RussianUtf8(2) + "\xE2\x80\xA8" + "x\xE2\x80\xA5", // close forms of two bytes
        "\xD0",
        "",
    };
    for (const std::string& text : texts) {
        const bool whole = folio::LooksLikeUtf8(text);
        const std::string recoded = folio::Utf8ToCp1251(text);
        for (size_t size = 1; size <= text.size() + 1; ++size) {
            SCOPED_TRACE(testing::Message() << "blocks of " << size << " in " << testing::PrintToString(text));
            folio::Utf8Verdict verdict;
            folio::Utf8Recoder recoder;
            std::string out;
            for (std::string_view block : Blocks(text, size)) {
                verdict.Add(block);
                recoder.Recode(block, false, out);
            }
            recoder.Recode({}, true, out);
            EXPECT_EQ(verdict.Finish(), whole);
            EXPECT_EQ(out, recoded);
        }
    }
}

// The first pass may stop early on a text that cannot be UTF-8, never on one that is.
TEST(Utf8Source, RuledOutOnlyWhenTheRestCannotChangeTheAnswer)
{
    struct Case {
        const char* what;
        std::string text;
        bool ruledOutBeforeTheEnd;
    } cases[] = {
        {"cp1251", folio::cp1251::FromUtf8(RussianUtf8(40)), true},
        {"UTF-8 after a run of bad bytes", std::string(30, '\xFF') + RussianUtf8(40), false},
        {"UTF-8 behind a byte-order mark and bad bytes", "\xEF\xBB\xBF" + std::string(300, '\xFF'), false},
        {"plain ASCII", std::string(500, 'a'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folio::Utf8Verdict verdict;
        bool ruledOut = false;
        size_t seen = 0;
        for (std::string_view block : Blocks(c.text, 16)) {
            verdict.Add(block);
            seen += block.size();
            if (verdict.RuledOut(c.text.size() - seen)) {
                ruledOut = true;
                EXPECT_LT(seen, c.text.size());
                break;
            }
        }
        EXPECT_EQ(ruledOut, c.ruledOutBeforeTheEnd);
        if (ruledOut) {
            EXPECT_FALSE(folio::LooksLikeUtf8(c.text));
        }
    }
}
