/*
 * Checks that WriteFileAtomic replaces a file whole or not at all. A writer that dies before the
 * rename, or is killed at a random moment, leaves complete content behind. A rewrite keeps the
 * file's permission bits and any symbolic links on the way, and failures throw folio::Error naming
 * the file. PathLock treats different spellings of one file as one lock, and a write removes
 * hidden temporaries left by writers whose process has ended. Tests that need a writer to die fork
 * it, then inspect the file from the parent after waitpid.
 */
#include "io/Error.h"
#include "io/FileIO.h"
#include "io/PathLock.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// Runs fn in a forked child and returns its wait status.
template <class Fn>
int inChild(Fn fn)
{
    // The child leaves through _exit, so it never returns into the test runner. An exit code of 0
    // therefore means fn returned normally.
    const pid_t pid = fork();
    if (pid == 0) {
        fn();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

} // namespace

TEST(FileIO, ProcessDyingBeforeTheRenameLeavesTheOldFile)
{
    TempDir dir;
    const auto target = dir / "projects.tbl";
    writeFile(target, "old\r\n");
    const int status = inChild([&] {
        // The hook fires after the temporary is written and before the rename. Exiting with 42
        // tells this stop apart from inChild's normal _exit(0).
        folio::SetBeforeRenameHookForTesting([](const std::filesystem::path&) { _exit(42); });
        folio::WriteFileAtomic(target, "new\r\n");
    });
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 42); // the child really stopped between the two steps
    EXPECT_EQ(readFile(target), "old\r\n");
}

TEST(FileIO, WriterKilledAtRandomMomentsNeverLeavesAHalfWrittenFile)
{
    TempDir dir;
    const auto target = dir / "big.tbl";
    // The contents are large enough that a kill can land mid-write, and they use different bytes,
    // so any mix or truncation matches neither.
    const std::string a(300000, 'a'), b(300000, 'b');
    writeFile(target, a);
    for (int round = 0; round < 25; ++round) {
        const pid_t pid = fork();
        if (pid == 0) {
            // Starting with i = 0 writes b first, then alternates. The loop never ends, so only
            // SIGKILL stops the child.
            for (int i = 0;; ++i) folio::WriteFileAtomic(target, i % 2 ? a : b);
        }
        // The multiplication and modulo bind before the addition, so the delay is 1000 to 9999 µs.
        // For example, round 10 gives 1000 + 9970 % 9000 = 1970 µs.
        usleep(1000 + 997 * round % 9000);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        const std::string got = readFile(target);
        ASSERT_TRUE(got == a || got == b) << "round " << round << ": " << got.size() << " bytes";
    }
}

TEST(FileIO, ReadAndWriteFailuresNameTheFile)
{
    TempDir dir;
    // A missing file is an empty optional here. ReadWholeFile throws instead, with the file name
    // in what().
    EXPECT_FALSE(folio::ReadFileIfExists(dir / "none").has_value());
    try {
        folio::ReadWholeFile(dir / "none");
        FAIL();
    } catch (const folio::Error& e) {
        EXPECT_NE(std::string(e.what()).find("none"), std::string::npos);
    }
    EXPECT_THROW(folio::ReadWholeFile(dir.path()), folio::Error); // a folder
    // Missing parent folders are not created, so the write fails.
    EXPECT_THROW(folio::WriteFileAtomic(dir / "no" / "such" / "f", "x"), folio::Error);
    folio::WriteFileAtomic(dir / "f", "x");
    EXPECT_EQ(readFile(dir / "f"), "x");
    // Nothing but the target is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(FileIO, ARewrittenFileKeepsItsMode)
{
    TempDir dir;
    // 0600: a settings file that holds a password stays readable by its owner only.
    for (const mode_t mode : {0600u, 0640u, 0644u}) {
        // The chmod runs after writeFile, so each round starts from exactly the mode the rewrite
        // must carry over.
        writeFile(dir / "t.tbl", "old");
        ::chmod((dir / "t.tbl").c_str(), mode);
        folio::WriteFileAtomic(dir / "t.tbl", "new");
        struct stat st {};
        ASSERT_EQ(::stat((dir / "t.tbl").c_str(), &st), 0);
        // The mask keeps the permission, setuid, setgid and sticky bits and drops the file-type
        // bits.
        EXPECT_EQ(st.st_mode & 07777, mode);
    }
}

TEST(FileIO, ASymbolicLinkKeepsPointingAtTheReplacedTarget)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "real");
    std::filesystem::create_directories(dir / "db");
    writeFile(dir / "real" / "projects.tbl", "old");
    // A relative link to a relative link: both stay, the file they end at is replaced.
    std::filesystem::create_symlink("../real/projects.tbl", dir / "db" / "inner");
    std::filesystem::create_symlink("inner", dir / "db" / "projects.tbl");
    // The write follows db/projects.tbl to inner and then to ../real/projects.tbl, each relative
    // target resolved from its link's folder.
    folio::WriteFileAtomic(dir / "db" / "projects.tbl", "new");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "db" / "projects.tbl"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "db" / "inner"));
    EXPECT_EQ(readFile(dir / "real" / "projects.tbl"), "new");
    // Nothing but the file itself is left beside the target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "real"), {}), 1);

    // A link whose target does not exist yet gets the target made.
    std::filesystem::create_symlink("../real/new.ini", dir / "db" / "new.ini");
    // The link dangles before this write, and the write creates the file it names.
    folio::WriteFileAtomic(dir / "db" / "new.ini", "[s]");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "db" / "new.ini"));
    EXPECT_EQ(readFile(dir / "real" / "new.ini"), "[s]");
}

TEST(PathLock, OneFileUnderAnySpellingIsOneLock)
{
    TempDir dir;
    writeFile(dir / "t.tbl", "");
    std::filesystem::create_symlink("t.tbl", dir / "link.tbl");
    // One path goes through a "." component and the other through a symbolic link; both reach
    // t.tbl.
    const std::filesystem::path spellings[] = {dir.path() / "." / "t.tbl", dir / "link.tbl"};
    for (const auto& other : spellings) {
        std::atomic<bool> taken{false};
        std::thread waiter;
        {
            folio::PathLock held(dir / "t.tbl");
            waiter = std::thread([&] {
                folio::PathLock second(other);
                taken = true;
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // While held is in scope, the waiter's lock on the other spelling must block, so taken
            // is still false after 50 ms.
            EXPECT_FALSE(taken.load()) << other;
        }
        // Leaving the block released held. Joining waits for the waiter to take its lock before
        // taken is checked.
        waiter.join();
        EXPECT_TRUE(taken.load());
    }
}

TEST(FileIO, TemporaryFilesOfWritersThatAreGoneAreRemovedAtTheNextWrite)
{
    TempDir dir;
    // The child is reaped at once, so its pid names a writer that has ended.
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string dead = std::to_string(gone), alive = std::to_string(getpid());
    // Leftover names are hidden: a dot, the replaced file's name, ".tmp-", the writer's pid and a
    // six-character suffix.
    const std::string left[] = {".t.tbl.tmp-" + dead + "-Ab12Cd", ".folioset.ini.tmp-" + dead + "-xYz123"};
    const std::string kept[] = {
        ".t.tbl.tmp-" + alive + "-Ab12Cd", // a writer that is still at work
        "t.tbl.tmp-" + dead + "-Ab12Cd",   // not one of ours: not hidden
        ".t.tbl.tmp-" + dead + "-Ab12Cd.bak",
    };
    for (const auto& name : left) writeFile(dir / name, "half");
    for (const auto& name : kept) writeFile(dir / name, "x");
    // Writing t.tbl also clears the folioset.ini leftover, so the cleanup covers the whole folder
    // and not just the target's temporaries.
    folio::WriteFileAtomic(dir / "t.tbl", "new");
    for (const auto& name : left) EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
}
