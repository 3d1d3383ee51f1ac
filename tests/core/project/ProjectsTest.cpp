/*
 * Tests the code that changes the project list and project folders. AddProjectRecord picks the
 * next id, stores it as count under [projects] in folioset.ini, appends a row to db/projects.tbl
 * and makes projects/Project<id>/ with a default project.cfg. Rename, toggle and delete find a row
 * by id. RemoveProjectFiles and ListFolderFiles work on a folder's contents. The replacement-row
 * calls save and load a two-column expression/value table. ProgramFolder gives each test a fresh
 * folder whose table holds only the header.
 */
#include "io/Error.h"
#include "project/Projects.h"
#include "project/ReplacementRows.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace folio;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// Every expected table is built as this header plus rows, because the tests compare whole files
// byte for byte.
const std::string kHeader = "id_projects\tpj_name\tpj_folder\tpj_closed\r\n";

struct ProgramFolder {
    TempDir dir;
    IniFile settings{dir / "folioset.ini"};
    Folders folders;
    ProgramFolder()
    {
        std::filesystem::create_directory(dir / "db");
        writeFile(dir / "db" / "projects.tbl", kHeader);
        folders = Folders::Compute(dir.str(), settings);
    }
    std::string table() const { return readFile(dir / "db" / "projects.tbl"); }
};

} // namespace

TEST(Projects, AddingNumbersProjectsFromTheCountAndNeverReusesIds)
{
    ProgramFolder p;
    EXPECT_EQ(AddProjectRecord(p.folders, p.settings, "A"), 1);
    EXPECT_EQ(AddProjectRecord(p.folders, p.settings, "B\tC\r\nD"), 2);
    EXPECT_EQ(readFile(p.dir / "folioset.ini"), "[projects]\r\ncount=2\r\n");
    // Tab, CR and LF in the name each become a space, so "B\tC\r\nD" is stored as "B C  D" and the
    // row keeps four fields on one line.
    EXPECT_EQ(p.table(), kHeader + "1\tA\tProject1\t0\r\n2\tB C  D\tProject2\t0\r\n");
    EXPECT_EQ(readFile(p.dir / "projects" / "Project1" / "project.cfg"),
              "[options]\r\nCreatePDBCB=1\r\nCreateZIPCB=1\r\nAddHeaderCB=1\r\nVornProcessCB=1\r\n");

    // Delete returns the removed row's folder. It returns an empty optional when no row has that
    // id, as the second call shows.
    const auto folder = DeleteProjectRecord(p.folders, 2);
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, p.dir.str() + "projects/Project2/");
    EXPECT_EQ(p.table(), kHeader + "1\tA\tProject1\t0\r\n");
    EXPECT_FALSE(DeleteProjectRecord(p.folders, 2));
    // The count is still 2 after the delete, so the next id is 3 and id 2 is never handed out
    // again.
    EXPECT_EQ(AddProjectRecord(p.folders, p.settings, "E"), 3);
}

TEST(Projects, AddingWithoutAProjectTableChangesNothing)
{
    ProgramFolder p;
    std::filesystem::remove(p.dir / "db" / "projects.tbl");
    EXPECT_THROW(AddProjectRecord(p.folders, p.settings, "A"), Error);
    // When the table is missing, neither the settings file nor the projects folder is written
    // before the error.
    EXPECT_FALSE(std::filesystem::exists(p.dir / "folioset.ini"));
    EXPECT_FALSE(std::filesystem::exists(p.dir / "projects"));
}

TEST(Projects, RenameAndCloseEditTheRow)
{
    ProgramFolder p;
    AddProjectRecord(p.folders, p.settings, "A");
    AddProjectRecord(p.folders, p.settings, "B");
    // The embedded NUL is stored as a space, as in the expected table below.
    EXPECT_TRUE(RenameProjectRecord(p.folders, 2, std::string("New\0name", 8)));
    EXPECT_TRUE(ToggleProjectClosed(p.folders, 1));
    EXPECT_EQ(p.table(), kHeader + "1\tA\tProject1\t1\r\n2\tNew name\tProject2\t0\r\n");
    EXPECT_TRUE(ToggleProjectClosed(p.folders, 1));
    EXPECT_EQ(p.table(), kHeader + "1\tA\tProject1\t0\r\n2\tNew name\tProject2\t0\r\n");
    // An unknown id makes both edits return false.
    EXPECT_FALSE(RenameProjectRecord(p.folders, 7, "x"));
    EXPECT_FALSE(ToggleProjectClosed(p.folders, 7));
}

TEST(Projects, NextIdIsAboveTheCountAndEveryIdInTheTableAndFolderOnDisk)
{
    struct Case {
        const char* name;
        std::string count; // "" = the key is lost
        std::string rows;
        std::vector<std::string> strayFolders;
        long long expected;
    };
    // The next id is one above the largest of the count, the table's ids and the ProjectN folders
    // on disk: 7 gives 8; 5 over count 2 gives 6; count 20 gives 21; stray Project2 and Project3
    // over count 1 give 4.
    const Case cases[] = {
        {"count lost", "", "3\tC\tProject3\t0\r\n7\tG\tProject7\t0\r\n", {}, 8},
        {"count behind the table", "2", "5\tE\tProject5\t0\r\n", {}, 6},
        {"count ahead of the table", "20", "5\tE\tProject5\t0\r\n", {}, 21},
        {"folder left without a row", "1", "1\tA\tProject1\t0\r\n", {"Project2", "Project3"}, 4},
    };
    for (const auto& c : cases) {
        ProgramFolder p;
        writeFile(p.dir / "db" / "projects.tbl", kHeader + c.rows);
        if (!c.count.empty()) writeFile(p.dir / "folioset.ini", "[projects]\r\ncount=" + c.count + "\r\n");
        for (const auto& folder : c.strayFolders) {
            std::filesystem::create_directories(p.dir / "projects" / folder);
            writeFile(p.dir / "projects" / folder / "keep.txt", "x");
        }
        EXPECT_EQ(AddProjectRecord(p.folders, p.settings, "New"), c.expected) << c.name;
        const std::string id = std::to_string(c.expected);
        EXPECT_EQ(p.table(), kHeader + c.rows + id + "\tNew\tProject" + id + "\t0\r\n") << c.name;
        EXPECT_EQ(p.settings.ReadInteger("projects", "count", 0), c.expected) << c.name;
        // The stray folders' files survive, because the new id passes over their numbers.
        for (const auto& folder : c.strayFolders)
            EXPECT_EQ(readFile(p.dir / "projects" / folder / "keep.txt"), "x") << c.name;
    }
}

TEST(Projects, DeletingAProjectWhoseFolderIsNotAPlainNameDeletesNothing)
{
    for (const std::string folder : {"../../victim", "", ".", "..", "a/b", "/tmp", "..\\x"}) {
        ProgramFolder p;
        std::filesystem::create_directories(p.dir / "projects");
        writeFile(p.dir / "projects" / "plain.txt", "x");
        const std::string rows = kHeader + "1\tA\t" + folder + "\t0\r\n";
        writeFile(p.dir / "db" / "projects.tbl", rows);
        try {
            DeleteProjectRecord(p.folders, 1);
            ADD_FAILURE() << "accepted \"" << folder << "\"";
        } catch (const Error& e) {
            // The error names the pj_folder field, and the checks below show that neither the
            // table nor projects/plain.txt was touched.
            EXPECT_NE(std::string(e.what()).find("pj_folder"), std::string::npos) << e.what();
        }
        EXPECT_EQ(p.table(), rows) << folder;
        EXPECT_TRUE(std::filesystem::exists(p.dir / "projects" / "plain.txt")) << folder;
    }
}

TEST(Projects, RemovingFilesKeepsSubFoldersAndTheFolderHoldingThem)
{
    TempDir dir;
    const auto folder = dir / "Project1";
    std::filesystem::create_directories(folder / "sub");
    writeFile(folder / "project.cfg", "x");
    writeFile(folder / ".hidden", "x");
    // Files are removed, hidden ones included. The folder itself stays while it still holds a
    // subfolder.
    RemoveProjectFiles(folder.string() + "/");
    EXPECT_TRUE(std::filesystem::exists(folder / "sub"));
    EXPECT_FALSE(std::filesystem::exists(folder / "project.cfg"));
    EXPECT_FALSE(std::filesystem::exists(folder / ".hidden"));

    std::filesystem::remove(folder / "sub");
    writeFile(folder / "a.txt", "x");
    RemoveProjectFiles(folder.string() + "/");
    // With no subfolder left, the folder itself is removed too.
    EXPECT_FALSE(std::filesystem::exists(folder));
    RemoveProjectFiles(folder.string() + "/"); // gone already: no complaint
}

TEST(Projects, ListFolderFilesListsPlainFilesOnly)
{
    TempDir dir;
    writeFile(dir / "a.txt", "");
    writeFile(dir / "b.doc", "");
    writeFile(dir / ".c", "");
    std::filesystem::create_directory(dir / "folder");
    auto names = ListFolderFiles(dir.str());
    // Sorted because the listing order is not fixed; the hidden file is listed and the subfolder
    // is not.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".c", "a.txt", "b.doc"}));
    EXPECT_TRUE(ListFolderFiles(dir.str() + "missing/").empty());
}

TEST(ReplacementRows, SavedUpToTheFirstEmptyExpressionAndLoadedBack)
{
    TempDir dir;
    const std::string file = (dir / "rbefore.tbl").string();
    // A missing file loads as an empty optional, not as an empty list.
    EXPECT_FALSE(LoadReplacementRows(file));

    SaveReplacementRows(file, {{"a", "b"}, {"", "lost"}, {"c", "d"}});
    // Saving stops at the first row with an empty expression, so the row c/d after it is lost.
    EXPECT_EQ(readFile(file), "expression\tvalue\r\na\tb\r\n");
    EXPECT_EQ(*LoadReplacementRows(file), (std::vector<ReplacementRow>{{"a", "b"}}));

    // An existing table keeps its header as written; an empty grid leaves it without rows.
    writeFile(file, "Expression\tValue\r\nx\ty\r\n");
    SaveReplacementRows(file, {{"", ""}});
    // An existing header keeps its own case, and a grid with only an empty row leaves the table
    // without rows.
    EXPECT_EQ(readFile(file), "Expression\tValue\r\n");
    EXPECT_TRUE(LoadReplacementRows(file)->empty());
}
