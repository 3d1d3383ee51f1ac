/*
 * Tests the replacement-table layer built on the cp1251 regex layer. ApplyReplacementRows joins
 * the lines with CR LF after each line, applies each (expression, value) row in order to the whole
 * text, and splits the result back into lines. ApplyReplacements does the same on one text without
 * joining or splitting. ApplyReplacementTable reads a tab-separated table file and applies its
 * rows. Further cases cover error messages that name the row, and limits on match cost, time and
 * result size.
 */
#include "io/Error.h"
#include "replace/ReplacementTable.h"
#include "text/Cp1251.h"
#include "text/TextLines.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using folio::ApplyReplacementRows;
using folio::ApplyReplacements;
using folio::ApplyReplacementTable;
using folio::Error;
using folio::ReplacementRow;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;
using Lines = std::vector<std::string>;

namespace {

std::string cp(const std::string& utf8) { return folio::cp1251::FromUtf8(utf8); }

Lines cpLines(const Lines& utf8)
{
    Lines out;
    for (const auto& l : utf8) out.push_back(cp(l));
    return out;
}

// Both the expression and the value of each row are converted to cp1251.
std::vector<ReplacementRow> cpRows(const std::vector<ReplacementRow>& utf8)
{
    std::vector<ReplacementRow> out;
    for (const auto& [e, v] : utf8) out.emplace_back(cp(e), cp(v));
    return out;
}

// A table file as the settings page writes it, from UTF-8 rows.
std::string tableBytes(const std::vector<ReplacementRow>& rows)
{
    // The header names the columns; each row is written in cp1251 and ends with CR LF.
    std::string bytes = "expression\tvalue\r\n";
    for (const auto& [e, v] : rows) bytes += cp(e) + "\t" + cp(v) + "\r\n";
    return bytes;
}

} // namespace

TEST(ReplacementRows, EachRowJoinsReplacesAndSplits)
{
    struct Case {
        const char* name;
        std::vector<ReplacementRow> rows;
        Lines input, expected;
    };
    // Joining puts CR LF after every line, so "a", "b" becomes "a\r\nb\r\n" and "$" then adds a
    // third line "END". Splitting breaks at CR, LF or CR LF and yields no trailing empty line.
    // "a\r|b\r|" therefore splits into "a", "|b", "|", and an empty text gives no lines.
    const Case cases[] = {
        {"ё to е", {{"ё", "е"}}, {"Ёлка", "ёж"}, {"Ёлка", "еж"}},
        {"escaped CR LF joins lines", {{"\\r\\n", " "}}, {"a", "b", "c"}, {"a b c "}},
        {"hyphen at a line end rejoins a word", {{"-\\r\\n", ""}}, {"пере-", "нос", "дальше"}, {"перенос", "дальше"}},
        {"dot crosses line breaks", {{"<.*>", "X"}}, {"<a", "b>", "c"}, {"X", "c"}},
        {"second row sees the first row's output", {{"a", "b"}, {"b", "c"}}, {"ab"}, {"cc"}},
        {"rows apply in table order", {{"b", "c"}, {"a", "b"}}, {"ab"}, {"bc"}},
        {"$1 stays as it is", {{"(к)от", "$1"}}, {"кот"}, {"$1"}},
        {"^ is the start of the whole text", {{"^", "> "}}, {"a", "b"}, {"> a", "b"}},
        {"$ is after the last line break", {{"$", "END"}}, {"a", "b"}, {"a", "b", "END"}},
        {"a lone CR left behind splits", {{"\\n", "|"}}, {"a", "b"}, {"a", "|b", "|"}},
        // After the first row the text is "a\nb\n"; the second row sees it rejoined with CR LF.
        {"every row rejoins with CR LF", {{"\\r", ""}, {"\\r\\n", "+"}}, {"a", "b"}, {"a+b+"}},
        {"everything removed leaves no line", {{".*", ""}}, {"a", "b"}, {}},
        {"no lines: an empty text", {{"^", "X"}}, {}, {"X"}},
        {"no match still normalises line breaks", {{"zzz", "y"}}, {"a\rb", "c\nd"}, {"a", "b", "c", "d"}},
        {"empty expression replaces nothing", {{"", "zzz"}}, {"a\rb", "c"}, {"a", "b", "c"}},
        {"empty expression between rows", {{"a", "b"}, {"", "x"}, {"b", "c"}}, {"a"}, {"c"}},
    };
    // Each case starts from fresh cp1251 lines, because ApplyReplacementRows changes the vector in
    // place.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lines lines = cpLines(c.input);
        const auto rows = cpRows(c.rows);
        ApplyReplacementRows(lines, rows);
        EXPECT_EQ(lines, cpLines(c.expected));
    }
}

TEST(ReplacementRows, BadExpressionStopsAfterTheRowsBeforeIt)
{
    // The first row has already turned "ac" into "bc" when row 2 fails. That result stays, and row
    // 3 never runs; rows are counted from 1.
    Lines lines = {"ac"};
    const std::vector<ReplacementRow> rows = {{"a", "b"}, {"(", "x"}, {"c", "d"}};
    try {
        ApplyReplacementRows(lines, rows);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Таблица замен, строка 2: Ошибка в выражении \"(\": missing closing "
                                          "parenthesis (позиция 1). Обработка остановлена.");
    }
    EXPECT_EQ(lines, (Lines{"bc"}));
}

TEST(ReplacementRows, TextFunctionAppliesRowsInSequenceWithoutSplitting)
{
    // Trace: "ёж\r\nё\r\n" becomes "еж\r\nе\r\n", then "еж\nе\n", then "еж\nE". The
    // empty-expression row changes nothing, and no splitting turns the "\n" into a line break.
    const auto rows = cpRows({{"ё", "е"}, {"\\r\\n", "\n"}, {"е\\n", "E"}, {"", "never"}});
    EXPECT_EQ(ApplyReplacements(cp("ёж\r\nё\r\n"), rows), cp("еж\nE"));
    EXPECT_THROW(ApplyReplacements("abc", std::vector<ReplacementRow>{{"[a", ""}}), Error);
}

TEST(ReplacementTable, AppliesTheTableFile)
{
    struct Case {
        const char* name;
        std::string file; // bytes of the table file
        Lines input, expected;
    };
    // The header picks the columns by name, so they may come in either order, and LF line ends are
    // accepted. A file with no rows leaves even the lone CR in "a\rb" in place, while a table that
    // has rows normalises line breaks, as the last case shows.
    const Case cases[] = {
        {"ё to е, Ё kept", tableBytes({{"ё", "е"}}), {"Ёлка ёж"}, {"Ёлка еж"}},
        {"range takes ё", tableBytes({{"[а-я]+", "w"}}), {"ёжик и Ёж"}, {"w w Ёw"}},
        {"value $1 literally", tableBytes({{"(\\d+)", "$1"}}), {"глава 12"}, {"глава $1"}},
        {"value \\1 literally", tableBytes({{"(\\d+)", "\\1"}}), {"12"}, {"\\1"}},
        {"joining lines", tableBytes({{"([а-я])\\r\\n([а-я])", "$1 $2"}}), {"а", "б"}, {"$1 $2"}},
        {"rows in sequence", tableBytes({{"a", "bb"}, {"bb", "c"}}), {"a", "b"}, {"c", "b"}},
        {"columns found by name", "value\texpression\r\nX\tq\r\n", {"aqa"}, {"aXa"}},
        {"LF line ends of the file", "expression\tvalue\na\tb\n", {"a"}, {"b"}},
        {"header only: nothing happens", "expression\tvalue\r\n", {"a\rb"}, {"a\rb"}},
        {"empty file: nothing happens", "", {"a\rb"}, {"a\rb"}},
        {"empty expression row", tableBytes({{"", "x"}, {"a", "b"}}), {"a\rb"}, {"b", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeFile(dir / "rbefore.tbl", c.file);
        Lines lines = cpLines(c.input);
        ApplyReplacementTable(dir / "rbefore.tbl", lines);
        EXPECT_EQ(lines, cpLines(c.expected));
    }
}

TEST(ReplacementTable, MissingTableChangesNothingAndCreatesNothing)
{
    // A missing table leaves the lines untouched and is not created, through both the path and the
    // folder-and-name forms.
    TempDir dir;
    Lines lines = {"a\rb", "c"};
    ApplyReplacementTable(dir / "rafter.tbl", lines);
    EXPECT_EQ(lines, (Lines{"a\rb", "c"}));
    EXPECT_FALSE(std::filesystem::exists(dir / "rafter.tbl"));

    ApplyReplacementTable(dir.str(), "rafter.tbl", lines);
    EXPECT_EQ(lines, (Lines{"a\rb", "c"}));
    EXPECT_FALSE(std::filesystem::exists(dir / "rafter.tbl"));
}

TEST(ReplacementTable, ProjectFolderAndTableName)
{
    // The folder-and-name form reads only the named file in that folder. An empty folder string
    // means no table at all.
    TempDir dir;
    writeFile(dir / "rafter.tbl", tableBytes({{"ё", "е"}}));
    Lines lines = {cp("ёж")};
    ApplyReplacementTable(dir.str(), "rbefore.tbl", lines); // another table: none
    EXPECT_EQ(lines, (Lines{cp("ёж")}));
    ApplyReplacementTable(dir.str(), "rafter.tbl", lines);
    EXPECT_EQ(lines, (Lines{cp("еж")}));
    // A project without a folder has no tables, whatever lies in the working folder.
    ApplyReplacementTable(std::string(), "rafter.tbl", lines);
    EXPECT_EQ(lines, (Lines{cp("еж")}));
}

TEST(ReplacementTable, ReleasedAfterUseWithoutWritingItBack)
{
    TempDir dir;
    writeFile(dir / "rbefore.tbl", "expression\tvalue\na\tb\n");
    Lines lines = {"a"};
    ApplyReplacementTable(dir / "rbefore.tbl", lines);
    EXPECT_EQ(lines, Lines{"b"});
    // The file is only read: its bytes, LF line ends included, stay exactly as written.
    EXPECT_EQ(readFile(dir / "rbefore.tbl"), "expression\tvalue\na\tb\n");
}

TEST(ReplacementTable, BadExpressionEndsTheOperation)
{
    TempDir dir;
    // The unterminated class "[а-я" gives a message naming the table file, row 2 and position 4,
    // the end of the pattern as written.
    writeFile(dir / "rbefore.tbl", tableBytes({{"a", "b"}, {"[а-я", "x"}, {"c", "d"}}));
    Lines lines = {"ac"};
    try {
        ApplyReplacementTable(dir / "rbefore.tbl", lines);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Таблица замен \"rbefore.tbl\", строка 2: Ошибка в выражении \"[а-я\": "
                                          "missing terminating ] for character class (позиция 4). Обработка остановлена.");
    }
    EXPECT_EQ(lines, (Lines{"bc"})); // the row before it has been applied
}

// A costly expression ends the table run within its bounds, naming the expression and its row;
// the rows before it keep what they made.
TEST(ReplacementRows, CostlyExpressionEndsTheRunNamingItsRow)
{
    // "(.*,)*Ж" (a plausible typo) over words with commas backtracks exponentially: PCRE2's
    // match limit stops the first search. Over a text without commas each search stays under
    // that limit, but there is one per character and each scans the rest of the text: some
    // 10^12 steps for a megabyte, which only the time budget ends.
    // The letter is there, but not after a comma: PCRE2 cannot tell at once that nothing matches.
    std::string commas;
    // 2000 copies of "слово, " followed by " Ж": the letter follows a space, never a comma, so
    // every attempt fails only after backtracking.
    for (int i = 0; i < 2000; ++i) commas += "слово, ";
    commas += " Ж";
    std::string noCommas;
    while (noCommas.size() < 1000000) noCommas += "слово; ";
    noCommas += " Ж";
    // A default ReplacementLimits carries the default bounds. Here one copy shortens the time
    // budget and another lowers the match limit of each search.
    folio::ReplacementLimits shortBudget;
    shortBudget.timeBudget = std::chrono::milliseconds(200);
    folio::ReplacementLimits smallMatchLimit;
    smallMatchLimit.search.match = 100000;
    struct Case {
        const char* name;
        const std::string& text;
        folio::ReplacementLimits limits;
        const char* reason; // a part of the message
    } cases[] = {
        {"exponential: the match limit", commas, {}, "слишком затратно"},
        {"a smaller match limit", commas, smallMatchLimit, "match limit exceeded"},
        {"quadratic: the time budget", noCommas, shortBudget, "не уложилось в отведённое время"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lines lines = {cp(c.text)};
        // Row 1 turns с into C and row 3 would turn о into 0. The expected prefix "Cлово"
        // therefore shows that row 1 was kept and row 3 never ran.
        const auto rows = cpRows({{"с", "C"}, {"(.*,)*Ж", "x"}, {"о", "0"}});
        try {
            ApplyReplacementRows(lines, rows, c.limits, "rbefore.tbl");
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            const std::string what = e.what();
            // The message must name the table and row, quote the expression as written, and give
            // the reason that stopped it.
            EXPECT_NE(what.find("\"rbefore.tbl\", строка 2"), std::string::npos) << what;
            EXPECT_NE(what.find("\"(.*,)*Ж\""), std::string::npos) << what;
            EXPECT_NE(what.find(c.reason), std::string::npos) << what;
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].substr(0, 5), cp("Cлово")); // row 1 applied, row 3 not
    }
}

TEST(ReplacementRows, BoundsLeaveOrdinaryTablesAlone)
{
    // A whole book's worth of text through rows that scan all of it, under the default bounds.
    std::string text;
    // Trace of each line: no line starts with "- ", and no comma has white space before it.
    // "слово, слово" becomes the literal "$1", and "[а-я]+\." finds no letter before the final
    // dot, leaving "Он сказал: - $1.".
    for (int i = 0; i < 100000; ++i) text += "Он сказал: - слово, слово.\r\n";
    Lines lines = folio::SplitTextLines(cp(text));
    const auto rows = cpRows({{"(?m)^- ", "— "}, {"\\s+,", ","}, {"(слово), \\1", "$1"}, {"[а-я]+\\.", "."}});
    ApplyReplacementRows(lines, rows);
    EXPECT_EQ(lines.size(), 100000u);
    EXPECT_EQ(lines.back(), cp("Он сказал: - $1."));
}

TEST(ReplacementRows, ResultAboveTheSizeBoundIsRefused)
{
    folio::ReplacementLimits limits;
    // The 100 "a" characters each become 20 "b" characters, giving about 2000 bytes, over the
    // 1000-byte bound. Row 1 is refused and the lines keep their original content.
    limits.maxTextBytes = 1000;
    Lines lines = {std::string(100, 'a')};
    try {
        ApplyReplacementRows(lines, std::vector<ReplacementRow>{{"a", std::string(20, 'b')}}, limits);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("строка 1"), std::string::npos) << e.what();
    }
    EXPECT_EQ(lines, (Lines{std::string(100, 'a')}));
}
