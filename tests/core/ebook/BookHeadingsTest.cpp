/*
 * Checks FindBookHeadings, which takes cp1251 lines and returns headings with a level, a kind and
 * one or two title lines; IsSceneBreak is checked alongside it. Small texts are written as UTF-8
 * literals and converted by Lines. Outline reduces each result to a "level:title|second line"
 * string, so a case compares two vectors of strings. Two whole novels, read through
 * ebooktest::ProcessedNovel in paragraph modes 0 and 2, must give exactly their known parts, books
 * and chapters, with no heading found in the body text.
 */
#include "ebook/BookHeadings.h"

#include "EbookTestData.h"
#include "text/Cp1251.h"

#include <gtest/gtest.h>

namespace {

using Kind = folio::BookHeading::Kind;

// Converts to cp1251, the encoding FindBookHeadings reads.
std::string Cp(const std::string& utf8) { return folio::cp1251::FromUtf8(utf8); }
// Converts headings back to UTF-8 for readable comparison and failure output.
std::string Utf8(const std::string& cp) { return folio::cp1251::ToUtf8(cp); }

// Lets the cases be written as UTF-8 literals while the finder gets cp1251 lines.
std::vector<std::string> Lines(std::initializer_list<const char*> utf8)
{
    std::vector<std::string> out;
    for (const char* s : utf8) out.push_back(Cp(s));
    return out;
}

// "level:title|title line" per heading, for compact expectations.
std::vector<std::string> Outline(const std::vector<folio::BookHeading>& headings)
{
    // Only the first two title lines show; a third would be dropped silently. title[0] is read
    // without a check, so every heading must carry at least one title line. For example, level 1
    // with {"Книга первая", "История семейки"} gives "1:Книга первая|История семейки".
    std::vector<std::string> out;
    for (const auto& h : headings) {
        std::string s = std::to_string(h.level) + ":" + Utf8(h.title[0]);
        if (h.title.size() > 1) s += "|" + Utf8(h.title[1]);
        out.push_back(s);
    }
    return out;
}

// One small text (lines) and the outline it must give; an empty outline means no headings at all.
struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::string> outline;
};

TEST(BookHeadings, RulesOnSmallTexts)
{
    // In the first case, levels follow the order in which each kind of division first appears.
    // "Часть" comes first and gets 0, "Книга" gets 1, and bare numerals get 2. A later "Часть"
    // returns to level 0.
    const Case cases[] = {
        {"divisions and bare numerals, divisions nest in order of first use",
         Lines({"   Часть первая", "", "   Книга первая", "   История семейки", "", "   I", "   Текст.", "   II.",
                "   Текст.", "   Часть вторая", "   Книга вторая", "   III", "   Текст."}),
         {"0:Часть первая", "1:Книга первая|История семейки", "2:I", "2:II.", "0:Часть вторая", "1:Книга вторая",
          "2:III"}},
        {"chapter words in any case, numbers as digits, Roman numerals or words, titles on the line",
         Lines({"Глава 5", "Текст.", "ГЛАВА V", "Текст.", "Глава пятая. Утро", "Текст.", "Том 2: Война", "Текст."}),
         {"0:Глава 5", "0:ГЛАВА V", "0:Глава пятая. Утро", "0:Том 2: Война"}},
        {"numeral with a short title; a long or sentence-like one is text",
         Lines({"V. Старцы", "Текст.", "12. Дорога домой", "Текст.", "3. Он пошел домой.", "IV. а это текст"}),
         {"0:V. Старцы", "0:12. Дорога домой"}},
        {"named sections stand outermost; chapters go into them",
         Lines({"От автора", "Текст.", "Часть первая", "I", "Текст.", "Эпилог", "I", "Текст.", "Послесловие.",
                "Текст."}),
         {"0:От автора", "0:Часть первая", "1:I", "0:Эпилог", "1:I", "0:Послесловие."}},
        {"a chapter's title may stand after blank lines; a division's must follow at once",
         Lines({"Часть первая", "", "Мне отмщение, и Аз воздам", "", "XX", "", "", "Смерть", "", "Текст."}),
         {"0:Часть первая", "1:XX|Смерть"}},
        {"a title line must be followed by a blank line and must not end like a sentence",
         Lines({"I", "Она перебила его:", "", "II", "Левин молчал.", "", "III", "Короткая строка", "Текст дальше."}),
         {"0:I", "0:II", "0:III"}},
        {"text that only looks like headings",
         Lines({"Часть первая его жизни прошла в деревне.", "Глава семьи сказал:", "Конец", "1812 год", "1812",
                "Книга", "* * *", "***", "Том", "MCMXII", "IIII", "Книга первая и последняя"}),
         {}},
    };
    // The case name is printed with the mismatch.
    for (const Case& c : cases) EXPECT_EQ(Outline(folio::FindBookHeadings(c.lines)), c.outline) << c.name;
}

TEST(BookHeadings, SceneBreaks)
{
    // Two or more asterisks, separated by spaces and possibly indented, form a scene break.
    for (const char* s : {"* * *", "   ***", "*  *  *  *", "**"}) EXPECT_TRUE(folio::IsSceneBreak(s)) << s;
    // A single asterisk, asterisks followed by words, and empty or blank lines are not breaks.
    for (const char* s : {"*", "* * * конец", "", "   "}) EXPECT_FALSE(folio::IsSceneBreak(s)) << s;
}

struct NovelCase {
    const char* file;
    int paragraphMode;
};

// Anna Karenina: eight parts of Roman-numbered chapters, one of them titled ("XX" and
// "Смерть" after blank lines); the title lines, the epigraph and "Конец" are text.
TEST(BookHeadings, AnnaKareninaEveryPartAndChapterAndNothingElse)
{
    // The headings must not depend on the paragraph mode the novel was processed in.
    for (const int mode : {0, 2}) {
        const auto headings = folio::FindBookHeadings(ebooktest::ProcessedNovel("anna-karenina.utf8.txt.gz", mode));
        // Chapters per part. Their sum, 34+35+32+23+33+32+31+19 = 239, is the count checked at the
        // end.
        const int chapters[] = {34, 35, 32, 23, 33, 32, 31, 19};
        const char* parts[] = {"первая", "вторая", "третья", "четвертая", "пятая", "шестая", "седьмая", "восьмая"};
        std::vector<std::string> expected;
        // The numerals reach XXXV because the largest part has 35 chapters.
        const char* roman[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII",
                               "XIII", "XIV", "XV", "XVI", "XVII", "XVIII", "XIX", "XX", "XXI", "XXII",
                               "XXIII", "XXIV", "XXV", "XXVI", "XXVII", "XXVIII", "XXIX", "XXX", "XXXI",
                               "XXXII", "XXXIII", "XXXIV", "XXXV"};
        // The expected outline is built part by part: each part at level 0, followed by its
        // numbered chapters at level 1.
        for (int p = 0; p < 8; ++p) {
            expected.push_back(std::string("0:Часть ") + parts[p]);
            for (int c = 0; c < chapters[p]; ++c)
                expected.push_back(std::string("1:") + roman[c] + (p == 4 && c == 19 ? "|Смерть" : ""));
        }
        EXPECT_EQ(Outline(headings), expected) << "paragraph mode " << mode;
        // 8 parts plus 239 chapters, with nothing else counted as a heading.
        EXPECT_EQ(headings.size(), 8u + 239u);
    }
}

// The Brothers Karamazov: a preface, four parts of twelve books, an epilogue; every
// chapter has a Roman numeral and a title on the next line, every book a title line.
TEST(BookHeadings, BrothersKaramazovEveryPartBookAndChapterAndNothingElse)
{
    for (const int mode : {0, 2}) {
        const auto headings =
            folio::FindBookHeadings(ebooktest::ProcessedNovel("brothers-karamazov.utf8.txt.gz", mode));
        int parts = 0, books = 0, chapters = 0, titledChapters = 0, titledBooks = 0;
        std::vector<std::string> outer;
        // Each heading is sorted by the start of its first title line. Parts and books are
        // recognised by their word, and the remaining chapters by kind.
        for (const auto& h : headings) {
            const std::string first = Utf8(h.title[0]);
            // Collects the outermost headings, which must be the preface, the four parts and the
            // epilogue, in order.
            if (h.level == 0) outer.push_back(first);
            // rfind with position 0 matches only at the start, so this is a starts-with test.
            if (first.rfind("Часть ", 0) == 0) {
                ++parts;
                EXPECT_EQ(h.level, 0);
            } else if (first.rfind("Книга ", 0) == 0) {
                ++books;
                // The bool adds 1 when the book has a second title line.
                titledBooks += h.title.size() == 2;
                EXPECT_EQ(h.level, 1);
            } else if (h.kind == Kind::Chapter) {
                ++chapters;
                titledChapters += h.title.size() == 2;
            }
        }
        EXPECT_EQ(outer, (std::vector<std::string>{"От автора", "Часть первая", "Часть вторая", "Часть третья",
                                                   "Часть четвертая", "Эпилог"}))
            << mode;
        EXPECT_EQ(parts, 4);
        EXPECT_EQ(books, 12);
        EXPECT_EQ(titledBooks, 12);
        EXPECT_EQ(chapters, 96);
        EXPECT_EQ(titledChapters, 96);
        // 1 preface + 4 parts + 12 books + 1 epilogue + 96 chapters = 114 headings.
        EXPECT_EQ(headings.size(), 1u + 4u + 12u + 1u + 96u) << mode;
        // Spot checks: the first chapter, the longest title, the epilogue's last chapter.
        const auto outline = Outline(headings);
        // Index 3 follows the preface, the first part and the first book, so it is the first
        // chapter, at level 2 under its book.
        EXPECT_EQ(outline[3], "2:I|Федор Павлович Карамазов");
        EXPECT_NE(std::find(outline.begin(), outline.end(),
                            "2:II|Из жития в бозе преставившегося иеросхимонаха старца Зосимы, составлено с "
                            "собственных слов его Алексеем Федоровичем Карамазовым"),
                  outline.end());
        // The epilogue sits at level 0 and holds chapters directly, so its last chapter is at
        // level 1.
        EXPECT_EQ(outline.back(), "1:III|Похороны Илюшечки. Речь у камня");
    }
}

} // namespace
