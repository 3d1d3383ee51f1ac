// A process adding projects is killed at random moments while this one reads the project list
// and the settings: every read sees whole files, and the next add clears what the killed one
// left. FOLIO_STRESS_ROUNDS sets the number of kills (default 30).

#include "project/Projects.h"
#include "table/TxtTable.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace folio;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// Checks the project list as a reader sees it; returns the highest id.
long long checkProjectList(const std::string& table)
{
    TVtTxtTable t(table);
    EXPECT_EQ(t.Header(), "id_projects\tpj_name\tpj_folder\tpj_closed");
    long long last = 0;
    for (; !t.Eof(); t.Next()) {
        const long long id = t.GetInteger("id_projects");
        EXPECT_GT(id, last) << "ids rise";
        EXPECT_EQ(t.GetValue("pj_folder"), "Project" + std::to_string(id));
        EXPECT_EQ(t.GetValue("pj_closed"), "0");
        last = id;
    }
    return last;
}

size_t temporaryFilesIn(const std::filesystem::path& folder)
{
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().find(".tmp-") != std::string::npos) ++n;
    return n;
}

} // namespace

TEST(ProjectsStress, AnAdderKilledAtRandomMomentsNeverTearsTheListOrTheSettings)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "db");
    writeFile(dir / "db" / "projects.tbl", "id_projects\tpj_name\tpj_folder\tpj_closed\r\n");
    IniFile settings(dir / "folioset.ini");
    const Folders folders = Folders::Compute(dir.str(), settings);
    const char* roundsText = std::getenv("FOLIO_STRESS_ROUNDS");
    const int rounds = roundsText ? std::atoi(roundsText) : 30;
    std::mt19937 random(2026);
    int leftBehind = 0;
    for (int round = 0; round < rounds; ++round) {
        const pid_t adder = fork();
        if (adder == 0) {
            for (;;) AddProjectRecord(folders, settings, "Book");
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(2000 + random() % 30000);
        while (std::chrono::steady_clock::now() < until) {
            const long long highest = checkProjectList(folders.db + "projects.tbl");
            // The count is written before the row: it is never behind the table.
            EXPECT_GE(settings.ReadInteger("projects", "count", 0), highest);
        }
        kill(adder, SIGKILL);
        waitpid(adder, nullptr, 0);
        if (temporaryFilesIn(dir / "db") + temporaryFilesIn(dir.path()) > 0) ++leftBehind;

        // The next add: a new id and folder, and nothing of the killed writer left.
        const long long before = checkProjectList(folders.db + "projects.tbl");
        const long long id = AddProjectRecord(folders, settings, "Next");
        EXPECT_GT(id, before);
        EXPECT_EQ(temporaryFilesIn(dir / "db"), 0u) << "round " << round;
        EXPECT_EQ(temporaryFilesIn(dir.path()), 0u) << "round " << round;
        if (HasFailure()) break;
    }
    // A kill between making a folder and adding its row leaves an empty folder: never reused.
    TVtTxtTable t(folders.db + "projects.tbl");
    const long long folderCount = std::distance(std::filesystem::directory_iterator(folders.projects), {});
    std::printf("%d SIGKILLs, %d of them left a temporary file that the next add removed; "
                "%lld empty folders without a row\n",
                rounds, leftBehind, folderCount - t.RowCount());
}
