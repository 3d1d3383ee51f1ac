// Attaching a source that lies on another file system than the project folder: a rename or a
// hard link fails there (EXDEV), so the file is copied, and moved only once the copy is whole.
#include "pipeline/AttachSource.h"

#include "PipelineFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// A folder on the memory file system, removed with its files.
struct OtherFileSystemFolder {
    fs::path path;
    OtherFileSystemFolder()
    {
        char pattern[] = "/dev/shm/folio-exdev-XXXXXX";
        if (::mkdtemp(pattern)) path = pattern;
    }
    ~OtherFileSystemFolder()
    {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

bool SameDevice(const fs::path& a, const fs::path& b)
{
    struct stat sa {}, sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev;
}

TEST(AttachSource, FromAnotherFileSystem)
{
    pipelinetest::ProgramFolder pf;
    OtherFileSystemFolder other;
    if (other.path.empty() || SameDevice(other.path, pf.Project()))
        GTEST_SKIP() << "no second file system (/dev/shm) on this machine";

    // From a source folder over there: moved, so it leaves that folder.
    const fs::path sourceFolder = other.path / "source";
    fs::create_directories(sourceFolder);
    const std::string book(300000, 'x');
    testsupport::writeFile(sourceFolder / "book.txt", book);
    folio::AttachResult r = folio::AttachSource(pf.Program(), sourceFolder.string(), pf.Project(), (sourceFolder / "book.txt").string());
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.entry, "book.txt");
    EXPECT_EQ(testsupport::readFile(pf.Project() + "book.txt"), book);
    EXPECT_FALSE(fs::exists(sourceFolder / "book.txt"));
    EXPECT_EQ(pf.Config().ReadString("files", "source", ""), "book.txt");

    // From any other folder over there: copied, and the editor's file stays.
    fs::remove(pf.Project() + "book.txt");
    testsupport::writeFile(other.path / "other.txt", "other");
    r = folio::AttachSource(pf.Program(), pf.Source(), pf.Project(), (other.path / "other.txt").string());
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(testsupport::readFile(pf.Project() + "other.txt"), "other");
    EXPECT_EQ(testsupport::readFile(other.path / "other.txt"), "other");

    // A file of that name in the project folder is never replaced, across file systems too.
    testsupport::writeFile(sourceFolder / "other.txt", "newer");
    r = folio::AttachSource(pf.Program(), sourceFolder.string(), pf.Project(), (sourceFolder / "other.txt").string());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(testsupport::readFile(pf.Project() + "other.txt"), "other");
    EXPECT_EQ(testsupport::readFile(sourceFolder / "other.txt"), "newer");
}

} // namespace
