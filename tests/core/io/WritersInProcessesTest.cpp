// Writers of one file in several processes (the window beside folio, two scripts at once):
// the path lock holds between processes, not only between threads, so no write loses
// another's.

#include "io/FileIO.h"
#include "io/PathLock.h"
#include "project/Projects.h"
#include "settings/AppSettings.h"
#include "settings/IniFile.h"
#include "table/TxtTable.h"

#include "Processes.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>

using namespace folio;
using testsupport::readFile;
using testsupport::RunInProcesses;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

const std::vector<int> kAllDone{0, 0};

// Read, add one, write back: a lost update shows as a smaller sum.
void incrementUnderLock(const std::filesystem::path& file)
{
    PathLock lock(file);
    const auto text = ReadFileIfExists(file);
    const int value = text && !text->empty() ? std::stoi(*text) : 0;
    WriteFileAtomic(file, std::to_string(value + 1));
}

} // namespace

TEST(WritersInProcesses, ReadModifyWriteUnderThePathLockLosesNoUpdate)
{
    // The file exists from the start, and it does not (the first writer makes it).
    for (const bool existsAtStart : {true, false}) {
        TempDir dir;
        const auto file = dir / "counter";
        if (existsAtStart) writeFile(file, "0");
        EXPECT_EQ(RunInProcesses(2, [&](int) {
                      for (int i = 0; i < 300; ++i) incrementUnderLock(file);
                  }),
                  kAllDone);
        EXPECT_EQ(readFile(file), "600") << (existsAtStart ? "existing file" : "missing file");
    }
}

TEST(WritersInProcesses, NestedWritesOfTheHeldFileKeepItLocked)
{
    // A holder that writes the file twice under one hold (the second write replaces the file
    // the first one made) keeps the others out until it lets go.
    TempDir dir;
    const auto file = dir / "counter";
    writeFile(file, "0");
    EXPECT_EQ(RunInProcesses(2, [&](int) {
                  for (int i = 0; i < 150; ++i) {
                      PathLock outer(file);
                      incrementUnderLock(file);
                      incrementUnderLock(file);
                  }
              }),
              kAllDone);
    EXPECT_EQ(readFile(file), "600");
}

TEST(WritersInProcesses, KeysOfOneSettingsFileWrittenByTwoProcessesAreAllKept)
{
    TempDir dir;
    const auto file = dir / "project.cfg";
    writeFile(file, "[options]\r\nCreatePDBCB=1\r\n");
    EXPECT_EQ(RunInProcesses(2, [&](int writer) {
                  IniFile ini(file);
                  for (int i = 0; i < 200; ++i)
                      ini.WriteString("keys", "w" + std::to_string(writer) + "_" + std::to_string(i), std::to_string(i));
              }),
              kAllDone);
    const IniFile ini(file);
    EXPECT_EQ(ini.ReadSection("keys").size(), 400u);
    for (int writer = 0; writer < 2; ++writer)
        for (int i = 0; i < 200; ++i)
            EXPECT_EQ(ini.ReadString("keys", "w" + std::to_string(writer) + "_" + std::to_string(i), "lost"),
                      std::to_string(i));
    EXPECT_TRUE(ini.ReadBool("options", "CreatePDBCB", false));
}

TEST(WritersInProcesses, TwoProcessesAddingProjectsGetEveryRowAndDistinctIds)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "db");
    writeFile(dir / "db" / "projects.tbl", "id_projects\tpj_name\tpj_folder\tpj_closed\r\n");
    IniFile settings(dir / "folioset.ini");
    const Folders folders = Folders::Compute(dir.str(), settings);
    EXPECT_EQ(RunInProcesses(2, [&](int adder) {
                  IniFile own(dir / "folioset.ini");
                  for (int i = 0; i < 25; ++i) AddProjectRecord(folders, own, "p" + std::to_string(adder));
              }),
              kAllDone);

    TVtTxtTable table(folders.db + "projects.tbl");
    table.Abandon();
    std::set<long long> ids;
    for (; !table.Eof(); table.Next()) {
        ids.insert(table.GetInteger("id_projects"));
        EXPECT_TRUE(std::filesystem::exists(folders.projects + table.GetValue("pj_folder") + "/project.cfg"));
    }
    EXPECT_EQ(table.RowCount(), 50);
    EXPECT_EQ(ids.size(), 50u);
    EXPECT_EQ(Read(settings, appkeys::ProjectsCount), 50);
}

TEST(WritersInProcesses, ATableHeldByOneProcessIsNotWrittenBackOverAnothersRows)
{
    // Each process appends its rows one table hold at a time: a release that wrote back rows
    // read before another process's release would drop that process's rows.
    TempDir dir;
    const std::string file = (dir / "t.tbl").string();
    writeFile(file, "id\tname\r\n");
    EXPECT_EQ(RunInProcesses(2, [&](int writer) {
                  for (int i = 0; i < 100; ++i) {
                      TVtTxtTable table(file);
                      table.AppendRecord({std::to_string(writer * 1000 + i), "x"});
                  }
              }),
              kAllDone);
    TVtTxtTable table(file);
    table.Abandon();
    EXPECT_EQ(table.RowCount(), 200);
}

TEST(PathLock, TheRegistryKeepsNoEntryForAFileNoLongerLocked)
{
    TempDir dir;
    const size_t before = PathLockRegistrySizeForTesting();
    size_t most = 0;
    for (int i = 0; i < 500; ++i) {
        PathLock lock(dir / ("f" + std::to_string(i)));
        PathLock again(dir / ("f" + std::to_string(i))); // nested on the same file
        most = std::max(most, PathLockRegistrySizeForTesting());
    }
    EXPECT_EQ(most, before + 1);
    EXPECT_EQ(PathLockRegistrySizeForTesting(), before);
}
