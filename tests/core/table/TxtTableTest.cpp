/*
 * Tests the tab-separated table files: how text is read (line ends, NUL, header names), how fields
 * are read and written, and how Locate, filters and Delete move the current row. A table holds its
 * rows in memory and writes them back with CR LF line ends on release or when Open switches files,
 * only if they changed and only if the file was read in full. Tables of one file opened by
 * different threads wait for each other's release, while the same thread may open it again.
 */
#include "io/Error.h"
#include "table/TxtTable.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <random>
#include <sys/stat.h>
#include <chrono>
#include <thread>

using folio::Error;
using folio::TVtTxtTable;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;
using namespace std::string_literals;

namespace {

// Collects one column over the rows the table walks, so under a filter only matching rows appear.
std::vector<std::string> allRows(TVtTxtTable& t, const std::string& column)
{
    std::vector<std::string> out;
    t.GetColumnValues(column, out);
    return out;
}

} // namespace

TEST(TxtTable, ReadsEveryLineEndAndStopsAtNul)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::string header;
        std::vector<std::string> names; // values of column "a"
    };
    // CR, LF and CR LF each end a line, CR LF counting once; a NUL ends the text, leaving "2" as
    // the last row; an empty line is a row with empty fields.
    const Case cases[] = {
        {"crlf", "a\tb\r\n1\tx\r\n2\ty\r\n", "a\tb", {"1", "2"}},
        {"lone cr", "a\tb\r1\tx\r2\ty", "a\tb", {"1", "2"}},
        {"lone lf", "a\tb\n1\tx\n2\ty\n", "a\tb", {"1", "2"}},
        {"mixed", "a\tb\n1\tx\r2\ty\r\n3\tz", "a\tb", {"1", "2", "3"}},
        {"nul ends the text", "a\tb\r\n1\tx\r\n2\0\r\n3\r\n"s, "a\tb", {"1", "2"}},
        {"empty line is a row", "a\tb\r\n1\tx\r\n\r\n2\ty\r\n", "a\tb", {"1", "", "2"}},
        {"cr lf is one break", "a\r\n\r\n", "a", {""}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        writeFile(dir / "t.tbl", c.bytes);
        TVtTxtTable t(dir / "t.tbl");
        EXPECT_EQ(t.Header(), c.header) << c.name;
        EXPECT_EQ(allRows(t, "a"), c.names) << c.name;
    }
}

TEST(TxtTable, HeaderNamesMatchWithoutCaseAndAreWrittenBackAsRead)
{
    TempDir dir;
    // "id", "Имя" (cp1251), an empty name, and a trailing TAB that adds no column.
    writeFile(dir / "t.tbl", "id\t\xC8\xEC\xFF\t\tlast\t\r\n5\tPoems\tx\tz\r\n");
    {
        TVtTxtTable t(dir / "t.tbl");
        // Four columns: a TAB just before the line end does not make an empty fifth one.
        EXPECT_EQ(t.Columns().size(), 4u);
        for (const char* name : {"id", "ID", "Id", "iD"}) EXPECT_EQ(t.GetValue(name), "5") << name;
        // Case folding covers cp1251 letters, not just ASCII.
        EXPECT_EQ(t.GetValue("\xE8\xcc\xdf"), "Poems"); // "иМЯ"
        // An empty name is a real column and can be looked up.
        EXPECT_EQ(t.GetValue(""), "x");
        EXPECT_EQ(t.GetValue("LAST"), "z");
    }
    // Only reads were made, so the file keeps its header byte for byte.
    EXPECT_EQ(readFile(dir / "t.tbl"), "id\t\xC8\xEC\xFF\t\tlast\t\r\n5\tPoems\tx\tz\r\n");
}

TEST(TxtTable, ShortRowsAndUnknownColumnsUseTheLastField)
{
    struct Case { std::string row, column, got; };
    // A row shorter than the header, or a column the header lacks, reads as the row's last field;
    // a present but empty field reads as empty.
    const Case reads[] = {
        {"a", "c2", "a"}, {"a\tb", "c3", "b"}, {"a\tb\tc", "nosuch", "c"}, {"a\t\tc", "c2", ""},
    };
    TempDir dir;
    for (const auto& c : reads) {
        writeFile(dir / "t.tbl", "c1\tc2\tc3\r\n" + c.row + "\r\n");
        TVtTxtTable t(dir / "t.tbl");
        EXPECT_EQ(t.GetValue(c.column), c.got) << c.row << " / " << c.column;
    }

    struct Write { std::string row, column, value, result; };
    // In a short row the last field is written, so "a" becomes "b" and "a\tb" becomes "a\tz"
    // without gaining fields; C1 matches c1.
    const Write writes[] = {
        {"a\t\tc", "c2", "b", "a\tb\tc"},
        {"a", "c2", "b", "b"},
        {"a\tb", "c3", "z", "a\tz"},
        {"a\tb\tc", "C1", "q", "q\tb\tc"},
    };
    for (const auto& w : writes) {
        writeFile(dir / "t.tbl", "c1\tc2\tc3\r\n" + w.row + "\r\n");
        {
            TVtTxtTable t(dir / "t.tbl");
            t.SetValue(w.column, w.value);
        }
        EXPECT_EQ(readFile(dir / "t.tbl"), "c1\tc2\tc3\r\n" + w.result + "\r\n") << w.row;
    }

    // A column the table lacks is refused: the last field holds other data.
    writeFile(dir / "projects.tbl", "id_projects\tpj_name\tpj_folder\r\n1\tA\tProject1\r\n");
    {
        TVtTxtTable t(dir / "projects.tbl");
        try {
            // pj_closed is not in the header; the write throws naming file and column, and the
            // file is left as it was.
            t.SetValue("pj_closed", 1LL);
            ADD_FAILURE() << "a missing column was written";
        } catch (const Error& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("projects.tbl"), std::string::npos) << what;
            EXPECT_NE(what.find("pj_closed"), std::string::npos) << what;
        }
    }
    EXPECT_EQ(readFile(dir / "projects.tbl"), "id_projects\tpj_name\tpj_folder\r\n1\tA\tProject1\r\n");
}

TEST(TxtTable, LocateComparesIntegersNumericallyAndTextsExactly)
{
    TempDir dir;
    // The two rows are equal as integers and differ as texts only in case.
    writeFile(dir / "t.tbl", "id\tname\r\n05\tpoems\r\n5\tPoems\r\n");
    TVtTxtTable t(dir / "t.tbl");
    // Integer lookups parse each field, so "05" matches 5 and the first such row wins.
    ASSERT_TRUE(t.Locate("id", 5LL));
    EXPECT_EQ(t.CurrentRow(), 0); // 05 equals 5
    ASSERT_TRUE(t.Locate("name", std::string("Poems")));
    EXPECT_EQ(t.CurrentRow(), 1);
    // Text comparison is exact, case included; a miss leaves the table at Eof.
    EXPECT_FALSE(t.Locate("name", std::string("POEMS")));
    EXPECT_TRUE(t.Eof());
    EXPECT_FALSE(t.Locate("id", 6LL));
    EXPECT_TRUE(t.Eof());
}

TEST(TxtTable, FieldThatIsNotANumberFailsAndLeavesTheFileAsItWas)
{
    TempDir dir;
    // "abc" stands between 1 and 5, so the integer search meets it before reaching 5.
    const std::string original = "id\tname\n1\tone\nabc\tbad\n5\tfive\n";
    writeFile(dir / "t.tbl", original);
    try {
        TVtTxtTable t(dir / "t.tbl");
        // This change is dropped when the table is destroyed during the exception: the file stays
        // as it was.
        t.SetValue("name", std::string("changed"));
        t.Locate("id", 5LL);
        FAIL() << "Locate should have failed";
    } catch (const Error& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("abc"), std::string::npos) << what;
        EXPECT_NE(what.find("t.tbl"), std::string::npos) << what;
    }
    EXPECT_EQ(readFile(dir / "t.tbl"), original);

    // Neither is an empty field, nor one with trailing junk.
    writeFile(dir / "t.tbl", "id\tname\r\n5x\ty\r\n\tx\r\n");
    TVtTxtTable t(dir / "t.tbl");
    try {
        t.Locate("id", 5LL);
        ADD_FAILURE() << "\"5x\" was taken for 5";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("не является числом"), std::string::npos) << e.what();
    }
    t.Delete();
    EXPECT_THROW(t.Locate("id", 1LL), Error);
    EXPECT_THROW(t.SetFilter("id", 1LL), Error);
    t.Clear();
}

TEST(TxtTable, HeaderOnlyAndEmptyFiles)
{
    TempDir dir;
    writeFile(dir / "h.tbl", "id\tname\r\n");
    {
        TVtTxtTable t(dir / "h.tbl");
        EXPECT_TRUE(t.Eof());
        EXPECT_EQ(t.RecordCount(), 0);
        // Fields are given in header order.
        t.AppendRecord({"7", "Seven"});
        EXPECT_TRUE(t.Eof()); // appending does not move the current row
    }
    EXPECT_EQ(readFile(dir / "h.tbl"), "id\tname\r\n7\tSeven\r\n");

    writeFile(dir / "e.tbl", "");
    {
        TVtTxtTable t(dir / "e.tbl");
        // An empty file has no header, so no columns.
        EXPECT_TRUE(t.Columns().empty());
        EXPECT_TRUE(t.Eof());
    }
    EXPECT_EQ(readFile(dir / "e.tbl"), ""); // unchanged, so not written
    {
        TVtTxtTable t(dir / "e.tbl");
        // Clearing counts as a change even on an empty table, so a blank header line ending in CR
        // LF is written.
        t.Clear();
    }
    EXPECT_EQ(readFile(dir / "e.tbl"), "\r\n");
}

TEST(TxtTable, DeleteWhileIteratingRemovesEveryRow)
{
    TempDir dir;
    writeFile(dir / "t.tbl", "id\r\n1\r\n2\r\n3\r\n");
    {
        TVtTxtTable t(dir / "t.tbl");
        // Delete steps back to the row before, or to no row for the first, so the following Next
        // lands on the row after the deleted one: each pass here removes the new first row and
        // none is skipped.
        while (!t.Eof()) {
            t.Delete();
            t.Next();
        }
        EXPECT_EQ(t.RecordCount(), 0);
    }
    EXPECT_EQ(readFile(dir / "t.tbl"), "id\r\n");
}

TEST(TxtTable, DeleteOfTheLastRowEndsTheIterationAndFirstRowLeavesNoCurrentRow)
{
    TempDir dir;
    writeFile(dir / "t.tbl", "id\r\n1\r\n2\r\n3\r\n");
    TVtTxtTable t(dir / "t.tbl");
    ASSERT_TRUE(t.Locate("id", 3LL));
    t.Delete();
    EXPECT_TRUE(t.Eof());
    // Deleting the last row leaves row 1 current and sets Eof; Next at Eof does not move.
    EXPECT_EQ(t.CurrentRow(), 1);
    t.Next();
    EXPECT_EQ(t.CurrentRow(), 1);
    EXPECT_EQ(t.GetValue("id"), "2");

    t.First();
    t.Delete(); // removes "1": no row is current now
    // With no row current, reads and writes throw, yet Eof is false and Next goes to the new first
    // row.
    EXPECT_EQ(t.CurrentRow(), -1);
    EXPECT_FALSE(t.Eof());
    EXPECT_THROW(t.GetValue("id"), Error);
    EXPECT_THROW(t.SetValue("id", 9LL), Error);
    t.Next();
    EXPECT_EQ(t.GetValue("id"), "2");
}

TEST(TxtTable, FilterWalksOnlyMatchingRows)
{
    TempDir dir;
    writeFile(dir / "t.tbl", "id_authors\tal_name\r\n1\ta\r\n3\tb\r\n2\tc\r\n3\td\r\n");
    TVtTxtTable t(dir / "t.tbl");
    // The filter moves to the first match, and CurrentRow stays a row index in the file, here 1,
    // not a position among matches.
    t.SetFilter("id_authors", 3LL);
    EXPECT_EQ(t.RecordCount(), 2);
    EXPECT_EQ(t.CurrentRow(), 1);
    t.Next();
    EXPECT_EQ(t.CurrentRow(), 3);
    EXPECT_FALSE(t.Eof());
    t.Next();
    EXPECT_TRUE(t.Eof());
    // Next past the last match sets Eof but keeps that match current.
    EXPECT_EQ(t.CurrentRow(), 3);

    EXPECT_EQ(allRows(t, "al_name"), (std::vector<std::string>{"b", "d"}));
    EXPECT_FALSE(t.Locate("al_name", std::string("a"))); // outside the filter
    EXPECT_TRUE(t.Locate("al_name", std::string("d")));

    t.AppendRecord({"3", "e"}); // the filter is set again and counts the new row
    EXPECT_EQ(t.RecordCount(), 3);
    EXPECT_EQ(t.CurrentRow(), 1);

    t.Delete(); // removes "b", then moves to the first match again
    EXPECT_EQ(t.GetValue("al_name"), "d");

    t.SetFilter("id_authors", 9LL);
    EXPECT_TRUE(t.Eof());
    EXPECT_EQ(t.RecordCount(), 0);
    EXPECT_THROW(t.GetValue("al_name"), Error); // a filtered First that found nothing

    t.ClearFilter();
    // Four rows: the original four, plus e, minus b.
    EXPECT_EQ(t.RecordCount(), 4);
    t.Clear();
}

TEST(TxtTable, OpenWritesThePreviousFileBackOnlyWhenItHasRows)
{
    TempDir dir;
    writeFile(dir / "a.tbl", "id\n1\n");
    writeFile(dir / "b.tbl", "id\n2\n");
    {
        TVtTxtTable t(dir / "a.tbl");
        // A changed table is written, with CR LF, when Open switches away from it.
        t.SetValue("id", 10LL);
        t.Open(dir / "b.tbl");
        EXPECT_EQ(t.GetValue("id"), "2");
        EXPECT_EQ(readFile(dir / "a.tbl"), "id\r\n10\r\n");
        t.Delete();              // b.tbl has no rows now
        t.Open(dir / "a.tbl");   // so it is not written here...
        EXPECT_EQ(readFile(dir / "b.tbl"), "id\n2\n");
    }                            // ...and a.tbl is written at release
    EXPECT_EQ(readFile(dir / "a.tbl"), "id\r\n10\r\n");
    EXPECT_EQ(readFile(dir / "b.tbl"), "id\n2\n");
}

TEST(TxtTable, FailuresToOpenOrWriteAreReported)
{
    TempDir dir;
    // A missing file throws and is not created.
    EXPECT_THROW(TVtTxtTable t(dir / "missing.tbl"), Error);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.tbl"));

    // Writing into a folder that went away while the table was open.
    std::filesystem::create_directory(dir / "sub");
    writeFile(dir / "sub" / "t.tbl", "id\r\n1\r\n");
    TVtTxtTable t(dir / "sub" / "t.tbl");
    t.SetValue("id", 2LL);
    // The folder goes away under the table, so the write at Release fails and throws naming the
    // file.
    std::filesystem::remove_all(dir / "sub");
    try {
        t.Release();
        FAIL() << "Release should have failed";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("t.tbl"), std::string::npos);
    }
}

TEST(TxtTable, RefusesValuesTheFormatCannotHold)
{
    TempDir dir;
    writeFile(dir / "t.tbl", "id\tname\r\n1\tx\r\n");
    // TAB, LF, CR and NUL would split fields or lines, so SetValue and AppendRecord both refuse
    // them and nothing is written.
    for (const std::string& bad : {"a\tb"s, "a\nb"s, "a\rb"s, "a\0b"s}) {
        {
            TVtTxtTable t(dir / "t.tbl");
            EXPECT_THROW(t.SetValue("name", bad), Error);
            EXPECT_THROW(t.AppendRecord({"2", bad}), Error);
        }
        EXPECT_EQ(readFile(dir / "t.tbl"), "id\tname\r\n1\tx\r\n");
    }
}

TEST(TxtTable, NewTablesAndAppendWithoutFile)
{
    TempDir dir;
    {
        TVtTxtTable t;
        // Without a file, AppendRecord is ignored and the count stays 0.
        t.AppendRecord({"x"});
        EXPECT_EQ(t.RecordCount(), 0);
        // CreateTable gives the table its file and header; rows appended after it are written at
        // release, an empty last field ending the line as "c\t".
        t.CreateTable(dir / "r.tbl", {"expression", "value"});
        t.AppendRecord({"a", "b"});
        t.AppendRecord({"c", ""});
    }
    EXPECT_EQ(readFile(dir / "r.tbl"), "expression\tvalue\r\na\tb\r\nc\t\r\n");
}

TEST(TxtTable, AnotherThreadsTableOfTheSameFileWaitsForTheRelease)
{
    TempDir dir;
    writeFile(dir / "t.tbl", "id\tname\r\n1\told\r\n");
    std::atomic<bool> otherDone{false};
    std::string seen;
    std::thread other;
    {
        TVtTxtTable mine(dir / "t.tbl");
        mine.SetValue("name", std::string("new"));
        other = std::thread([&] {
            TVtTxtTable theirs(dir / "t.tbl"); // waits until `mine` is released
            seen = theirs.GetValue("name");
            theirs.SetValue("name", seen + "+their");
            otherDone = true;
        });
        // After 50 ms the other thread must still be waiting in its constructor.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(otherDone.load());
        // The same thread may open the file again while it holds it.
        TVtTxtTable nested(dir / "t.tbl");
        // The nested table reads the file, not mine's unsaved change.
        EXPECT_EQ(nested.GetValue("name"), "old");
        nested.Clear();
        nested.Release();
        mine.Release(); // written last: the nested release is overwritten
    }
    other.join();
    // The other thread saw mine's value, so it opened only after mine's release.
    EXPECT_EQ(seen, "new");
    // mine's write replaced the nested Clear, and the other thread's edit came after it.
    EXPECT_EQ(readFile(dir / "t.tbl"), "id\tname\r\n1\tnew+their\r\n");
}

namespace {

// Comparing the inode as well as the bytes catches a file replaced by another with the same
// contents.
struct FileIdentity {
    ino_t inode;
    std::string bytes;
    bool operator==(const FileIdentity&) const = default;
};

FileIdentity identify(const std::filesystem::path& p)
{
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return {st.st_ino, readFile(p)};
}

} // namespace

TEST(TxtTable, ReleaseWithoutAChangeLeavesTheFileAsItIs)
{
    TempDir dir;
    // Lone LF line ends: a write-back would turn them into CR LF.
    writeFile(dir / "a.tbl", "id\tname\n1\tone\n2\ttwo\n");
    writeFile(dir / "b.tbl", "id\n7\n");
    const FileIdentity a = identify(dir / "a.tbl");
    const FileIdentity b = identify(dir / "b.tbl");
    {
        TVtTxtTable t(dir / "a.tbl");
        ASSERT_TRUE(t.Locate("id", 2LL));
        EXPECT_EQ(t.GetValue("name"), "two");
        // Locate, setting a filter and clearing it only move the current row; none marks the table
        // changed.
        t.SetFilter("id", 1LL);
        t.ClearFilter();
        t.Open(dir / "b.tbl"); // switching files writes nothing either
        EXPECT_EQ(t.GetValue("id"), "7");
    }
    EXPECT_EQ(identify(dir / "a.tbl"), a);
    EXPECT_EQ(identify(dir / "b.tbl"), b);

    // A table that was changed is written in the table format, every line with CR LF.
    {
        TVtTxtTable t(dir / "a.tbl");
        t.AppendRecord({"3", "three"});
    }
    EXPECT_EQ(readFile(dir / "a.tbl"), "id\tname\r\n1\tone\r\n2\ttwo\r\n3\tthree\r\n");
}

TEST(TxtTable, TableReadShortAtANulIsNeverWrittenBack)
{
    // Random bytes with a NUL placed at index 100, so the text is read short inside the noise.
    std::string noise(4096, '\0');
    std::mt19937 random(12);
    for (char& c : noise) c = static_cast<char>(random());
    noise[100] = '\0';
    const std::string cases[] = {
        "id\tname\r\n1\tone\r\n2\0\r\n3\tthree\r\n"s, // after valid rows
        "id\0\tname\r\n1\tone\r\n"s,                     // in the header
        "id\tname\r\n" + noise,                             // overwritten by random bytes
    };
    using Change = std::function<void(TVtTxtTable&)>;
    // Each kind of change must throw, naming the file, when the text ended early at a NUL, since
    // writing it back would lose everything after that point.
    const std::pair<const char*, Change> changes[] = {
        {"SetValue", [](TVtTxtTable& t) { t.SetValue("id", 9LL); }},
        {"AppendRecord", [](TVtTxtTable& t) { t.AppendRecord({"9", "nine"}); }},
        {"Delete", [](TVtTxtTable& t) { t.Delete(); }},
        {"Clear", [](TVtTxtTable& t) { t.Clear(); }},
    };
    for (const auto& bytes : cases) {
        for (const auto& [name, change] : changes) {
            TempDir dir;
            writeFile(dir / "projects.tbl", bytes);
            {
                TVtTxtTable t(dir / "projects.tbl");
                try {
                    change(t);
                    ADD_FAILURE() << name << " was accepted on a table read short";
                } catch (const Error& e) {
                    EXPECT_NE(std::string(e.what()).find("projects.tbl"), std::string::npos) << e.what();
                }
            }
            // The file must keep its exact bytes, NUL and all.
            EXPECT_EQ(readFile(dir / "projects.tbl"), bytes) << name;
        }
    }
}
