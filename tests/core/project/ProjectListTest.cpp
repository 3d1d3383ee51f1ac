/*
 * Tests the code that reads the project list. ForEachProjectRow walks the rows of db/projects.tbl
 * in file order and passes each parsed row to a callback. GetProjectFolder looks up one id, and
 * ReadProjectChoiceKeys reads key names from a project's project.cfg. Each test builds its own
 * program folder with ProgramFolder. The tests check that reading leaves the table's bytes
 * untouched, that a bad row throws only after the rows before it were delivered, and that any
 * folder value other than one plain name gives an empty folder.
 */
#include "io/Error.h"
#include "project/ProjectList.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

using namespace folio;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// Members are initialised in declaration order, so dir must stay above settings, which builds its
// path from dir.
struct ProgramFolder {
    TempDir dir;
    IniFile settings{dir / "folioset.ini"};
    Folders folders;
    ProgramFolder(const std::string& rows)
    {
        std::filesystem::create_directory(dir / "db");
        // The header ends with CRLF and the rows are appended as given, so each row string must
        // carry its own line break.
        writeFile(dir / "db" / "projects.tbl", "id_projects\tpj_name\tpj_folder\tpj_closed\r\n" + rows);
        folders = Folders::Compute(dir.str(), settings);
    }
    std::string table() const { return readFile(dir / "db" / "projects.tbl"); }
};

// Flattens each row to "id|name|folder|open or closed" so a whole table compares as one vector; an
// empty folder shows as two bars with nothing between.
std::vector<std::string> rowsOf(const Folders& folders)
{
    std::vector<std::string> rows;
    ForEachProjectRow(folders, [&](const ProjectRow& r) {
        rows.push_back(std::to_string(r.id) + "|" + r.name + "|" + r.folder + "|" + (r.closed ? "closed" : "open"));
    });
    return rows;
}

} // namespace

TEST(ProjectList, RowsInTableOrderWithTheirFolders)
{
    // "007" is a number; only the integer 1 closes a project; a folder that is not one plain
    // name inside the projects folder is no folder.
    ProgramFolder p("4\tBook\tProject4\t0\r\n007\tOther\tsub/Seven\t1\r\n2\tThird\tProject2\t01\r\n");
    const std::string before = p.table();
    const std::string projects = p.dir.str() + "projects/";
    // The "007" row gives id 7 and, since sub/Seven is not a plain name, no folder; "01" reads as
    // the integer 1 and so counts as closed.
    EXPECT_EQ(rowsOf(p.folders), (std::vector<std::string>{"4|Book|" + projects + "Project4/|open",
                                                           "7|Other||closed",
                                                           "2|Third|" + projects + "Project2/|closed"}));
    EXPECT_EQ(p.table(), before);
}

TEST(ProjectList, ABadRowFailsAfterTheRowsBeforeIt)
{
    for (const std::string bad : {"x\tBad\tProjectX\t0\r\n", "5\tBad\tProject5\tno\r\n"}) {
        ProgramFolder p("1\tGood\tProject1\t0\r\n" + bad + "3\tLater\tProject3\t0\r\n");
        std::vector<long long> ids;
        // Only id 1 reached the callback, so rows are handed over as they are parsed, not after
        // the whole table is checked.
        EXPECT_THROW(ForEachProjectRow(p.folders, [&](const ProjectRow& r) { ids.push_back(r.id); }), Error) << bad;
        EXPECT_EQ(ids, std::vector<long long>{1}) << bad;
    }
}

TEST(ProjectList, MissingTableFails)
{
    ProgramFolder p("");
    std::filesystem::remove(p.dir / "db" / "projects.tbl");
    EXPECT_THROW(rowsOf(p.folders), Error);
    // A failed read must not create the missing table.
    EXPECT_FALSE(std::filesystem::exists(p.dir / "db" / "projects.tbl"));
}

TEST(ProjectList, ProjectFolderIsReadWithoutWritingTheTableBack)
{
    ProgramFolder p("3\tA\tProject3\t0\r\n");
    // A hand-made table without the final line break would be rewritten by a write-back.
    writeFile(p.dir / "db" / "projects.tbl", p.table().substr(0, p.table().size() - 2));
    const std::string before = p.table();
    EXPECT_EQ(GetProjectFolder(p.folders, 3), p.dir.str() + "projects/Project3/");
    // An unknown id gives an empty string rather than an error.
    EXPECT_EQ(GetProjectFolder(p.folders, 9), "");
    EXPECT_EQ(p.table(), before);
}

TEST(ProjectList, AFolderOutsideTheProjectsFolderIsNoFolder)
{
    for (const char* folder : {"../../victim", "", ".", "..", "a/b", "a\\b", "/etc"}) {
        ProgramFolder p(std::string("5\tBook\t") + folder + "\t0\r\n");
        EXPECT_EQ(GetProjectFolder(p.folders, 5), "") << folder;
        EXPECT_EQ(rowsOf(p.folders), std::vector<std::string>{"5|Book||open"}) << folder;
    }
    // An empty project folder must not fall back to a relative project.cfg.
    EXPECT_TRUE(ReadProjectChoiceKeys("").authors.empty()); // never the working folder's project.cfg
}

TEST(ProjectList, ChoiceKeysOfAProject)
{
    TempDir dir;
    writeFile(dir / "project.cfg", "[options]\r\nA=1\r\n[authors]\r\nPushkin=12\r\nGogol=3\r\n[series]\r\nS=4\r\n"
                                   "[GENRES]\r\nNovel=1\r\n[authors]\r\nNotRead=5\r\n");
    const ProjectChoiceKeys keys = ReadProjectChoiceKeys(dir.str());
    // The second [authors] section, with NotRead, is ignored, and [GENRES] still fills genres.
    EXPECT_EQ(keys.authors, (std::vector<std::string>{"Pushkin", "Gogol"})); // the first section of a name
    EXPECT_EQ(keys.genres, std::vector<std::string>{"Novel"});               // names without regard to case
    EXPECT_EQ(keys.series, std::vector<std::string>{"S"});
    EXPECT_TRUE(ReadProjectChoiceKeys(dir.str() + "missing/").authors.empty());
}
