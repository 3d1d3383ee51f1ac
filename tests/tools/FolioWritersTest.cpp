// folio beside other writers of the same program folder (a second folio, the window): run as
// real processes, every row and every key is kept.
#include "settings/IniFile.h"
#include "table/TxtTable.h"

#include "Processes.h"
#include "FolioProgramFolder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

namespace fs = std::filesystem;

std::string Quote(const std::string& s) { return testsupport::ShellQuote(s); }

class FolioWriters : public testsupport::FolioProgramFolder {
protected:
    // folio's exit status; its output goes to `out` when given.
    int Run(const std::string& args, const std::string& out = "/dev/null", const fs::path& cwd = {}) const
    {
        std::string command = Quote((program / "folio").string()) + " " + args + " >" + Quote(out) + " 2>>" +
                              Quote((dir / "stderr").string());
        if (!cwd.empty()) command = "cd " + Quote(cwd.string()) + " && " + command;
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path Project(long long id) const { return program / "projects" / ("Project" + std::to_string(id)); }
};

TEST_F(FolioWriters, TwoAddLoopsAtOnceKeepEveryRowWithItsOwnId)
{
    const std::vector<int> statuses = testsupport::RunInProcesses(2, [&](int loop) {
        for (int i = 0; i < 25; ++i)
            if (Run("add " + Quote("loop" + std::to_string(loop) + " " + std::to_string(i)),
                    (dir / ("ids" + std::to_string(loop))).string() + "." + std::to_string(i)) != 0)
                throw std::runtime_error("folio add failed");
    });
    EXPECT_EQ(statuses, (std::vector<int>{0, 0})) << testsupport::readFile(dir / "stderr");

    // Every id printed names a project of its own, with its folder.
    std::set<long long> printed;
    for (int loop = 0; loop < 2; ++loop)
        for (int i = 0; i < 25; ++i)
            printed.insert(std::stoll(testsupport::readFile(dir / ("ids" + std::to_string(loop) + "." + std::to_string(i)))));
    EXPECT_EQ(printed.size(), 50u);

    folio::TVtTxtTable table(program / "db/projects.tbl");
    table.Abandon();
    std::set<long long> rows;
    for (; !table.Eof(); table.Next()) rows.insert(table.GetInteger("id_projects"));
    EXPECT_EQ(table.RowCount(), 50);
    EXPECT_EQ(rows, printed);
    for (long long id : rows) EXPECT_TRUE(fs::exists(Project(id) / "project.cfg")) << id;
    EXPECT_EQ(folio::IniFile(program / "folioset.ini").ReadInteger("projects", "count", 0), 50);
}

TEST_F(FolioWriters, KeysWrittenWhileFolioProcessesTheProjectAreAllKept)
{
    ASSERT_EQ(Run("add Book --source " + Quote((program / "source/sample.txt").string())), 0)
        << testsupport::readFile(dir / "stderr");
    const fs::path config = Project(1) / "project.cfg";
    folio::IniFile(config).WriteString("authors", "\xCF\xF3\xF8\xEA\xE8\xED \xC0.", "1"); // "Пушкин А." = 1

    // Two writers of keys beside folio processing the project: the writers' keys and the
    // flags processing sets are all there afterwards.
    for (int round = 0; round < 4; ++round) {
        const std::string section = "round" + std::to_string(round);
        folio::IniFile(config).DeleteKey("options", "ProcessCB");
        folio::IniFile(config).DeleteKey("files", "basename");
        const std::vector<int> statuses = testsupport::RunInProcesses(3, [&](int who) {
            if (who == 0) {
                if (Run("process 1") != 0) throw std::runtime_error("folio process failed");
                return;
            }
            folio::IniFile ini(config);
            for (int i = 0; i < 200; ++i)
                ini.WriteString(section, "w" + std::to_string(who) + "_" + std::to_string(i), std::to_string(i));
        });
        EXPECT_EQ(statuses, (std::vector<int>{0, 0, 0})) << testsupport::readFile(dir / "stderr");
        const folio::IniFile ini(config);
        EXPECT_EQ(ini.ReadSection(section).size(), 400u) << section;
        EXPECT_TRUE(ini.ReadBool("options", "ProcessCB", false)) << section;
        EXPECT_EQ(ini.ReadString("files", "basename", ""), "pushka_book") << section;
    }
}

TEST_F(FolioWriters, AddFromInsideAnotherProjectsFolderNeverWritesThere)
{
    // A table saved by an editor with a byte-order mark: the new row must still be found, and
    // whatever happens nothing may go to the folder folio was started in.
    ASSERT_EQ(Run("add First"), 0);
    const fs::path first = Project(1);
    const std::string firstConfig = testsupport::readFile(first / "project.cfg");
    const std::string table = testsupport::readFile(program / "db/projects.tbl");
    testsupport::writeFile(program / "db/projects.tbl", "\xEF\xBB\xBF" + table);
    testsupport::writeFile(dir / "book.txt", "Some text of the book.\r\n");

    EXPECT_EQ(Run("add Second --source " + Quote((dir / "book.txt").string()), "/dev/null", first), 0)
        << testsupport::readFile(dir / "stderr");
    EXPECT_EQ(testsupport::readFile(first / "project.cfg"), firstConfig);
    EXPECT_FALSE(fs::exists(first / "book.txt"));
    EXPECT_TRUE(fs::exists(Project(2) / "book.txt"));
    EXPECT_EQ(folio::IniFile(Project(2) / "project.cfg").ReadString("files", "source", ""), "book.txt");
}

} // namespace
