/*
 * Checks book texts kept as files in a project folder. LoadBookText gives no value for a missing
 * file and the lines otherwise, and SaveBookText writes CRLF-ended lines but refuses an empty
 * text. FormatBookText turns lines into three-space-indented paragraphs with typographic dashes
 * and quotes. StoreCreditLines gives the credit paragraph plus an empty one.
 */
#include "metadata/BookTexts.h"

#include "MetadataFixture.h"

#include <gtest/gtest.h>

using namespace folio;
using metadatatest::Cp;
using metadatatest::Cps;
using metadatatest::MetadataFolder;

TEST(BookTexts, AMissingFileIsNoTextAndLinesAreWrittenWithCrLf)
{
    MetadataFolder f;
    EXPECT_EQ(LoadBookText(f.project, kDescriptionFile), std::nullopt);
    // kCitationFile is stored as citate.txt. Every line, the empty one and the last included, gets
    // its own CRLF.
    EXPECT_TRUE(SaveBookText(f.project, kCitationFile, Cps({"Первая", "", "Третья"})));
    EXPECT_EQ(testsupport::readFile(f.dir / "Project1" / "citate.txt"), Cp("Первая\r\n\r\nТретья\r\n"));
    EXPECT_EQ(LoadBookText(f.project, kCitationFile), Cps({"Первая", "", "Третья"}));
}

TEST(BookTexts, AnEmptyTextKeepsTheOldFile)
{
    MetadataFolder f;
    testsupport::writeFile(f.dir / "Project1" / "description.txt", Cp("Старое описание\n"));
    // An empty text returns false and leaves the existing file untouched.
    EXPECT_FALSE(SaveBookText(f.project, kDescriptionFile, {}));
    EXPECT_EQ(testsupport::readFile(f.dir / "Project1" / "description.txt"), Cp("Старое описание\n"));
    // A file with bare LF endings loads too, with the ending stripped.
    EXPECT_EQ(LoadBookText(f.project, kDescriptionFile), Cps({"Старое описание"}));
}

TEST(BookTexts, FormattingGivesIndentedParagraphsWithDashesAndQuotes)
{
    struct Case {
        std::vector<std::string> lines;
        bool afterEmptyLine, postProcess;
        std::vector<std::string> result;
    };
    const std::string longLine = "Вторая строка, достаточно длинная для склейки";
    // Without postProcess, only a spaced " - " becomes a dash, and a straight quote pair becomes
    // «». With postProcess, ".-" also starts a new paragraph opening with "— ". With
    // afterEmptyLine false, a line after an empty one is joined with the next. With it true, the
    // lines stay apart. No lines give no paragraphs.
    const Case cases[] = {
        {{"Он сказал - да, это \"правда\".", "Второй абзац"}, false, false,
         {"   Он сказал — да, это «правда».", "   Второй абзац"}},
        {{"Он сказал - да, это \"правда\".", "Второй абзац"}, false, true,
         {"   Он сказал — да, это «правда».", "   Второй абзац"}},
        {{"Он ушёл.-Куда? - спросила она.", "Конец"}, false, false, {"   Он ушёл.-Куда? — спросила она.", "   Конец"}},
        {{"Он ушёл.-Куда? - спросила она.", "Конец"}, false, true,
         {"   Он ушёл.", "   — Куда? — спросила она.", "   Конец"}},
        {{"Начало", "", longLine, "третья"}, false, false, {"   Начало", "", "   " + longLine + " третья"}},
        {{"Начало", "", longLine, "третья"}, true, false, {"   Начало", "", "   " + longLine, "   третья"}},
        {{}, false, true, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatBookText(Cps(c.lines), c.afterEmptyLine, c.postProcess), Cps(c.result))
            << (c.lines.empty() ? "" : c.lines[0]) << " " << c.afterEmptyLine << c.postProcess;
}

TEST(BookTexts, TheStoreCreditIsAParagraphAndAnEmptyOne)
{
    const auto lines = StoreCreditLines();
    ASSERT_EQ(lines.size(), 2u);
    // The credit is indented like the formatted paragraphs.
    EXPECT_EQ(lines[0], "   <p><div align=right><i>(c)" + std::string(kOnlineStoreDomain) + "</i></div></p>");
    EXPECT_EQ(lines[1], "   <p></p>");
}
