// Temporary files that a killed run leaves beside the files it was replacing: ours carry the
// writer's process id; the ZIP library's and the PDB converter's ("NAME.zip.XXXXXX") carry
// none and go once no process has them open.

#include "io/TemporaryFiles.h"
#include "pipeline/ZipArchive.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// The id of a process that has ended.
pid_t goneProcess()
{
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

} // namespace

TEST(LeftoverTemporaries, WhatAKilledRunLeftGoesAndWhatIsInUseStays)
{
    TempDir dir;
    const std::string gone = std::to_string(goneProcess());
    const std::string alive = std::to_string(::getpid());
    struct Case {
        std::string name;
        bool removed;
    };
    const std::vector<Case> cases = {
        {"book.zip.Ab12Cd", true},                                 // the ZIP library's, nobody writing it
        {"book.pdb.Xy34Zw", true},                                 // the PDB converter's
        {"book.wsl.Qq11Rr", true},                                 // the zTXT converter's
        {".book.zip.tmp-" + gone + "-Ab12Cd", true},               // ours, writer gone
        {".book.zip.tmp-" + gone + "-Ab12Cd.Zz99Yy", true},        // the library's beside ours
        {".book.zip.tmp-" + alive + "-Ab12Cd", false},             // ours, writer alive
        {".book.zip.tmp-" + alive + "-Ab12Cd.Zz99Yy", false},      // the library's, writer alive
        {"book.zip", false},
        {"book.pdb", false},
        {"notes.txt.Ab12Cd", false},                               // no writer of ours makes these
        {"book.zip.Ab12C", false},                                 // not a mkstemp suffix
        {"held.zip.Ab12Cd", false},                                // open: a writer is at it
    };
    for (const Case& c : cases) writeFile(dir / c.name, "x");
    const int held = ::open((dir / "held.zip.Ab12Cd").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);

    folio::RemoveTemporariesOfGoneWriters(dir.path());
    for (const Case& c : cases) EXPECT_EQ(!std::filesystem::exists(dir / c.name), c.removed) << c.name;
    ::close(held);
}

TEST(LeftoverTemporaries, TheNextArchiveInAFolderClearsWhatAKilledOneLeft)
{
    TempDir dir;
    writeFile(dir / "book.txt", "text\r\n");
    writeFile(dir / "book.zip.Ab12Cd", "half an archive");
    writeFile(dir / (".other.zip.tmp-" + std::to_string(goneProcess()) + "-Ab12Cd.Zz99Yy"), "half an archive");
    folio::AddFileToZip((dir / "book.zip").string(), (dir / "book.txt").string(), "book.txt");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"book.txt", "book.zip"}));
}
