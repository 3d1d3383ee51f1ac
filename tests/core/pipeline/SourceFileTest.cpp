/*
 * Checks what counts as a readable source. SourceFileProblem names why a path is refused,
 * ReadSourceBytes reads a regular file up to a byte bound or throws folio::Error, and
 * MaxSourceBytes turns the maxsourcemb setting into that bound. ReturnsAtOnce runs a read on its
 * own thread, so a read that blocks on a FIFO fails a check instead of hanging the test. The last
 * test drives ProcessProject with a FIFO and an oversized source.
 */
#include "pipeline/ProcessProject.h"
#include "pipeline/SourceFile.h"
#include "pipeline/TextPipeline.h"

#include "io/Error.h"

#include "PipelineFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A small bound: a 1000-byte file is accepted and a 1001-byte file refused, so the limit is
// inclusive.
constexpr std::uint64_t kBound = 1000;

// A socket file in the folder, bound and left open for the test's duration.
class SocketFile {
public:
    explicit SocketFile(const std::string& path)
    {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // At most sizeof sun_path - 1 bytes are copied, so the last byte keeps the zero from
        // value-initialisation.
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        // The test asserts this, because an unbound socket leaves no socket file to classify.
        bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~SocketFile() { ::close(fd_); }
    bool Bound() const { return bound_; }

private:
    int fd_ = -1;
    bool bound_ = false;
};

// Runs the read on a thread of its own; one that still waits after a while is released by
// opening the FIFO's other end, and counts as blocked.
template <typename Read>
bool ReturnsAtOnce(const std::string& fifo, Read read)
{
    // launch::async starts a thread at once. The 10 s wait is the limit for counting as immediate.
    auto done = std::async(std::launch::async, read);
    if (done.wait_for(10s) == std::future_status::ready) return true;
    // Opening the write end without blocking lets a reader stuck on the FIFO continue, and it sees
    // end of file once this end is closed. With no reader waiting, the open fails and nothing is
    // done.
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
    // The future must finish before returning, because the callers' lambdas capture their locals
    // by reference.
    done.wait();
    return false;
}

TEST(SourceFile, OnlyARegularFileWithinTheBoundIsASource)
{
    testsupport::TempDir dir;
    const std::string fifo = (dir / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    SocketFile socket((dir / "socket").string());
    ASSERT_TRUE(socket.Bound());
    testsupport::writeFile(dir / "at-bound.txt", std::string(kBound, 'a'));
    testsupport::writeFile(dir / "above.txt", std::string(kBound + 1, 'a'));
    // A link to a regular file is accepted, while a link to the FIFO gets the FIFO's message, so
    // the type is judged on the target.
    fs::create_symlink(dir / "at-bound.txt", dir / "link.txt");
    fs::create_symlink(fifo, dir / "link-to-fifo");
    struct Case {
        std::string file;
        const char* says; // empty: a source
    } cases[] = {
        {(dir / "at-bound.txt").string(), ""},
        {(dir / "link.txt").string(), ""},
        {(dir / "above.txt").string(), "слишком велик"},
        {fifo, "канал"},
        {(dir / "link-to-fifo").string(), "канал"},
        {(dir / "socket").string(), "сокет"},
        {"/dev/zero", "устройство"},
        {dir.str(), "папка"},
        {(dir / "missing").string(), "не может быть источником"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string problem = folio::SourceFileProblem(c.file, kBound);
        // An empty says marks an accepted source, which must read back exactly kBound bytes.
        if (*c.says == '\0') {
            EXPECT_EQ(problem, "");
            EXPECT_EQ(folio::ReadSourceBytes(c.file, kBound), std::string(kBound, 'a'));
            continue;
        }
        // Every refusal names the reason and the file. Reading it must throw without blocking,
        // even for the FIFO.
        EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
        EXPECT_NE(problem.find(c.file), std::string::npos) << problem;
        EXPECT_TRUE(ReturnsAtOnce(fifo, [&] { EXPECT_THROW(folio::ReadSourceBytes(c.file, kBound), folio::Error); }));
    }
}

TEST(SourceFile, TheBoundIsASettingInMegabytes)
{
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "a.ini", "[options]\r\nmaxsourcemb=3\r\n");
    testsupport::writeFile(dir / "b.ini", "[options]\r\nmaxsourcemb=0\r\n");
    testsupport::writeFile(dir / "c.ini", "");
    // 3 gives 3 × 1048576 = 3145728 bytes. A zero setting becomes 1 MB rather than no bound, and a
    // missing setting gives the 64 MB default.
    EXPECT_EQ(folio::MaxSourceBytes(folio::IniFile((dir / "a.ini").string())), 3u * 1024 * 1024);
    EXPECT_EQ(folio::MaxSourceBytes(folio::IniFile((dir / "b.ini").string())), 1u * 1024 * 1024);
    EXPECT_EQ(folio::MaxSourceBytes(folio::IniFile((dir / "c.ini").string())), folio::DefaultMaxSourceBytes());
    EXPECT_EQ(folio::DefaultMaxSourceBytes(), 64u * 1024 * 1024);
}

// The worker and the console's processing: a source that is a FIFO or too large drops the
// project at once, saying why, with nothing written.
TEST(SourceFile, ProcessingRefusesAFifoOrAnOversizedSourceAtOnce)
{
    pipelinetest::ProgramFolder pf;
    const std::string fifo = pf.Project() + "fifo.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    testsupport::writeFile(pf.Project() + "big.txt", std::string(kBound + 1, 'a'));
    folio::WorkerProject project;
    project.projectId = 1;
    project.projectFolder = pf.Project();
    project.dbFolder = pf.Db();
    project.jobFolder = pf.Jobs();
    project.programFolder = pf.Program();
    // The bound is set on the project itself, so big.txt at kBound + 1 bytes exceeds it without a
    // large file.
    project.maxSourceBytes = kBound;
    for (const char* source : {"fifo.txt", "big.txt"}) {
        SCOPED_TRACE(source);
        folio::IniFile config = pf.Config();
        // Each pass rewrites the source in project.cfg, so the second pass runs against big.txt.
        config.WriteString("files", "source", source);
        config.WriteString("files", "basename", "abc_book");
        folio::ProjectOutcome outcome;
        // Opening fifo.txt for reading would block until a writer appeared. ReturnsAtOnce turns
        // such a block into a failed check.
        EXPECT_TRUE(ReturnsAtOnce(fifo, [&] { outcome = folio::ProcessProject(project); }));
        EXPECT_EQ(outcome.status, folio::ProjectOutcome::Status::NoSource);
        EXPECT_NE(outcome.reason.find(source), std::string::npos) << outcome.reason;
        EXPECT_FALSE(fs::exists(pf.Project() + "abc_book.txt"));
    }
}

} // namespace
