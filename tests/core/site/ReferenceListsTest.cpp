/*
 * Tests for importing reference lists: StripMarkup turns a fetched page into record lines,
 * ParseListLine splits one line into its id and its last two fields, and MergeList and
 * MergeAuthors add new ids to the tables of a sitetest Database. Text literals go through cp
 * before they are compared with table contents. MergeAuthors is run beside MergeAuthorsStepByStep
 * on a twin database, and both must leave identical author and alias tables, including when a bad
 * line stops the merge. The alias tests trace each pattern character and the derived display name
 * and prefix.
 */
#include "SiteTestData.h"
#include "StepByStepAuthors.h"
#include "io/Error.h"
#include "site/ReferenceLists.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace sitetest;

namespace {

// Applies cp to each line and keeps the order, so merge inputs match the table's text form.
std::vector<std::string> cpLines(const std::vector<std::string>& utf8)
{
    std::vector<std::string> out;
    for (const auto& l : utf8) out.push_back(cp(l));
    return out;
}

} // namespace

TEST(StripMarkup, RemovesTagsLeadingBreaksAndEmptyLines)
{
    struct Case {
        const char* what;
        std::vector<std::string> in, out;
    };
    // An unclosed tag drops everything after it, and an error page reduces to its title text, the
    // "Not Found" line the MergeAuthors tests feed in.
    const Case cases[] = {
        {"adjacent tags before the first record", {"<html><body>", "<pre>", "1;A", "2;B", "</pre></body></html>"},
         {"1;A", "2;B"}},
        {"empty lines between records", {"1;A", "", "", "2;B", ""}, {"1;A", "2;B"}},
        {"a tag spanning two lines", {"1;A<a", "href=x>", "2;B"}, {"1;A", "2;B"}},
        {"a tag without its end drops the rest", {"1;A", "2;B <oops", "3;C"}, {"1;A", "2;B "}},
        {"text around a tag on one line", {"1;<b>Bold</b> name"}, {"1;Bold name"}},
        {"an error page", {"<html>", "<head><title>Not Found</title></head>", "</html>"}, {"Not Found"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = c.in;
        folio::StripMarkup(lines);
        EXPECT_EQ(lines, c.out) << c.what;
    }
}

TEST(ParseListLine, IdAndTheLastTwoFields)
{
    struct Case {
        std::string line;
        long long id;
        std::string first, second;
    };
    // Only the last two fields count: "8;a;b;c" gives b and c. A line with no semicolon gives id 0
    // and empty fields without throwing, and an explicit 0 keeps its field.
    const Case cases[] = {
        {"5;Poems", 5, "Poems", ""},
        {cp("7;Иванов;Иван"), 7, cp("Иванов"), cp("Иван")},
        {"8;a;b;c", 8, "b", "c"},
        {"9;", 9, "", ""},
        {"12;  spaced ", 12, "  spaced ", ""},
        {"no semicolon at all", 0, "", ""},
        {"42", 0, "", ""},
        {"0;stop", 0, "stop", ""},
    };
    for (const Case& c : cases) {
        const folio::ListLine p = folio::ParseListLine(c.line);
        EXPECT_EQ(p.id, c.id) << c.line;
        EXPECT_EQ(p.first, c.first) << c.line;
        EXPECT_EQ(p.second, c.second) << c.line;
    }
    // A non-numeric, empty or partly numeric id before a semicolon throws instead of giving 0.
    for (const char* bad : {"x;y", ";y", "1x;y", "Not Found;"})
        EXPECT_THROW(folio::ParseListLine(bad), folio::Error) << bad;
}

TEST(MergeList, AddsNewIdsOnlyWithLeadingBlanksTrimmedAndStopsAtTheFirstLineWithoutId)
{
    Database d;
    // Id 1 is already in the table and keeps its old name. The repeated 2 is skipped, leading
    // blanks and the tab go while trailing blanks stay, and the line without an id ends the merge,
    // so 4 is never added.
    folio::MergeList(cpLines({"1;Новое имя", "2;  Вторая  ", "2;Повтор", "3;\tТретья", "конец списка", "4;После"}),
                     "series", d.db);
    EXPECT_EQ(d.read("series.tbl"),
              table({"id_series\tsr_name", "1\tСтарая серия", "2\tВторая  ", "3\tТретья"}));
}

TEST(MergeList, ALineThatIsNotANumberLeavesTheTableAsItWas)
{
    Database d;
    const std::string before = d.read("genres.tbl");
    EXPECT_THROW(folio::MergeList(cpLines({"11;Поэзия", "двенадцать;Драма", "13;Детектив"}), "genres", d.db),
                 folio::Error);
    // The error on the second line leaves the file byte for byte as before, the first line's new
    // id included.
    EXPECT_EQ(d.read("genres.tbl"), before);
}

TEST(MergeList, ARowThatIsNotANumberStopsASearchAsTheTableDoes)
{
    // Searching from the first row fails at the row "x": ids above it are still found.
    Database d;
    d.write("series.tbl", {"id_series\tsr_name", "1\tA", "x\tBad", "2\tB"});
    // Id 1 sits above the row "x" and is found. Ids 2 and 3 need the search to pass that row, so
    // they throw, and the table is left unchanged.
    EXPECT_NO_THROW(folio::MergeList({"1;A again"}, "series", d.db));
    EXPECT_THROW(folio::MergeList({"2;B again"}, "series", d.db), folio::Error);
    EXPECT_THROW(folio::MergeList({"3;C"}, "series", d.db), folio::Error);
    EXPECT_EQ(d.read("series.tbl"), table({"id_series\tsr_name", "1\tA", "x\tBad", "2\tB"}));
}

TEST(AuthorAlias, EveryPatternCharacter)
{
    struct Case {
        const char* pattern;
        const char* surname;
        const char* given;
        const char* alias;
    };
    // For example, "F C" gives the surname, a blank, then the given name's initial with a dot: Абв
    // Г. For "C", the two-letter Ли gives nothing while the three-letter где gives Г.
    const Case cases[] = {
        {"F C", "Абв", "Где", "Абв Г."},
        {"C F", "Абв", "Где", "Г. Абв"},
        {"C", "Абв", "Ли", ""},
        {"C", "Абв", "где", "Г."},
        {"F N", "Толстой", "Лев", "Толстой Лев"},
        {"f n", "иВАНОВ", "пётр", "ИВАНОВ Пётр"},
        {"f", "McDONALD", "", "mcdonald"},
        {"G M", "Щукин", "ёжик", "ЩУКИН ЁЖИК"},
        {"G", "Smith-ё", "", "SMITH-Ё"},
        {"H B", "McDonald", "ABC", "mcdonald abc"},
        {"J", "Лев", "", "Л Е В"},
        {"V", "", "ян", "Я Н"},
        {"K", "лев", "", "Л е в"},
        {"X", "", "ИВАН", "И В А Н"},
        {"[F]-x", "Бор", "", "[Бор]-x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(folio::BuildAuthorAlias(cp(c.pattern), cp(c.surname), cp(c.given)), cp(c.alias)) << c.pattern;
}

TEST(AuthorAlias, DisplayNameAndPrefix)
{
    EXPECT_EQ(folio::AuthorDisplayName(cp("Толстой"), cp("Лев")), cp("Толстой Л."));
    EXPECT_EQ(folio::AuthorDisplayName(cp("Гомер"), ""), cp("Гомер"));
    // The expectations fit the first four transliterated letters of the surname, blanks dropped,
    // followed by the first letter of the given name: Толстой Лев gives tols + l.
    EXPECT_EQ(folio::AuthorPrefix(cp("Толстой"), cp("Лев")), "tolsl");
    EXPECT_EQ(folio::AuthorPrefix(cp("Ян"), ""), "jan");
    EXPECT_EQ(folio::AuthorPrefix(cp("Щ Ор"), cp("Ёж")), "shore");
}

// Two copies of one database: the fast merge on one, the literal one on the other.
struct TwoDatabases {
    Database fast, literal;
    void write(const std::string& name, const std::vector<std::string>& lines)
    {
        fast.write(name, lines);
        literal.write(name, lines);
    }
};

TEST(MergeAuthors, SameRowsInTheSameOrderAsMergingOneAuthorAtATime)
{
    TwoDatabases d;
    d.write("aliases.tbl", {"id_authors\tal_name", "900\tСтарый Автор", "5\tИванов И."});
    const auto lines = cpLines({
        "3;Толстой;Лев",
        "4;  Иванов;  Игорь",  // leading blanks go
        "5;Иванов;Иван",       // "Иванов И." is taken: only two aliases
        "3;Толстой;Алексей",   // the same id again: skipped
        "6;Гомер",             // no given name
        "7;Ли;Бо",             // a short given name: "C" gives nothing
        "8;Ли;Бо",             // every alias already there
        "9;a;b;Петров;Пётр",   // more fields: the last two count
        "конец",
        "10;Поздний;Автор",
    });
    // The same lines go through both merges, so any difference in rows or their order shows up in
    // the two comparisons below.
    folio::MergeAuthors(lines, d.fast.db);
    testsupport::MergeAuthorsStepByStep(lines, d.literal.db);
    EXPECT_EQ(d.fast.read("authors.tbl"), d.literal.read("authors.tbl"));
    EXPECT_EQ(d.fast.read("aliases.tbl"), d.literal.read("aliases.tbl"));
    // And what that is, spelled out for a few rows.
    EXPECT_EQ(d.fast.read("authors.tbl"),
              table({"id_authors\tat_name\tat_prefix", "3\tТолстой Л.\ttolsl", "4\tИванов И.\tiwani",
                     "5\tИванов И.\tiwani", "6\tГомер\tgome", "7\tЛи Б.\tlib", "8\tЛи Б.\tlib",
                     "9\tПетров П.\tpetrp"}));
    const std::string aliases = d.fast.read("aliases.tbl");
    // An alias already in the table is never removed by a merge.
    EXPECT_NE(aliases.find(cp("900\tСтарый Автор\r\n")), std::string::npos); // never removed
    EXPECT_NE(aliases.find(cp("4\tИванов Игорь\r\n4\tИгорь Иванов\r\n5\tИванов Иван")), std::string::npos);
    // Id 5 already owned "Иванов И.", so author 4 gets only its two full-name aliases.
    EXPECT_EQ(aliases.find(cp("4\tИванов И.")), std::string::npos); // another author had it
}

TEST(MergeAuthors, AnAnswerWithoutAuthorsLeavesTheAuthorTable)
{
    Database d;
    const std::string authors = d.read("authors.tbl"), aliases = d.read("aliases.tbl");
    for (const auto& page : {std::vector<std::string>{"Not Found"}, std::vector<std::string>{}}) {
        // An empty page and the "Not Found" page both return 0 and leave both tables as they were.
        EXPECT_EQ(folio::MergeAuthors(page, d.db), 0);
        EXPECT_EQ(d.read("authors.tbl"), authors);
        EXPECT_EQ(d.read("aliases.tbl"), aliases);
    }
}

TEST(MergeAuthors, ABadLineKeepsTheOldAuthorsAndTheAliasesMergedBeforeIt)
{
    TwoDatabases d;
    const std::string authorsBefore = d.fast.read("authors.tbl");
    const auto lines = cpLines({"3;Толстой;Лев", "4;Чехов;Антон", "пять;Пушкин;Александр", "6;Гоголь;Николай"});
    EXPECT_THROW(folio::MergeAuthors(lines, d.fast.db), folio::Error);
    EXPECT_THROW(testsupport::MergeAuthorsStepByStep(lines, d.literal.db), folio::Error);
    // The author table is replaced only when the whole merge succeeds, while aliases merged before
    // the bad line stay, exactly as in the step-by-step merge.
    EXPECT_EQ(d.fast.read("authors.tbl"), authorsBefore);
    EXPECT_EQ(d.fast.read("aliases.tbl"), d.literal.read("aliases.tbl"));
    EXPECT_NE(d.fast.read("aliases.tbl").find(cp("4\tЧехов А.")), std::string::npos);
}

TEST(MergeAuthors, WithoutPatternsTheAliasTableIsNotTouchedAndProgressRunsOverTheLines)
{
    Database d(std::vector<std::string>{});
    const auto before = std::filesystem::last_write_time(d.dir / "aliases.tbl");
    const std::string aliases = d.read("aliases.tbl");
    int max = -1;
    std::vector<int> positions;
    folio::AuthorMergeProgress progress{[&](int m) { max = m; }, [&](int p) { positions.push_back(p); }};
    // The repeated id 1 is skipped, so two authors are added. The maximum is set to the three
    // input lines, and this run reports positions 0 and 2.
    EXPECT_EQ(folio::MergeAuthors(cpLines({"1;А;Б", "1;А;Б", "2;В;Г"}), d.db, progress), 2);
    EXPECT_EQ(max, 3);
    EXPECT_EQ(positions, (std::vector<int>{0, 2}));
    EXPECT_EQ(d.read("aliases.tbl"), aliases);
    // An unchanged modification time shows the alias file was not rewritten, not merely rewritten
    // with the same contents.
    EXPECT_EQ(std::filesystem::last_write_time(d.dir / "aliases.tbl"), before);
}
