// The workbench's resident office, with a stand-in for wordstrip: the keeper is started
// beside the program, named to every conversion in the environment (the command line stays
// as it is), and ends when the session ends it or when its holder is killed.

#include "pipeline/ResidentOffice.h"
#include "pipeline/WordConversion.h"

#include "PipelineFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// "--run-office": says its folder, then keeps until its standard input ends, and notes that.
// A conversion: notes its arguments and the office it was given, and writes the text.
const char* const kWordstrip =
    "here=$(dirname \"$0\")\n"
    "if [ \"$1\" = --run-office ]; then\n"
    "  echo \"$$\" > \"$here/keeper.pid\"\n"
    "  echo \"$here/office-folder\"\n"
    "  cat > /dev/null\n"
    "  echo ended > \"$here/keeper.ended\"\n"
    "  exit 0\n"
    "fi\n"
    "printf '%s|' \"$@\" > \"$here/wordstrip.args\"\n"
    "printf '%s' \"$WORDSTRIP_OFFICE\" > \"$here/wordstrip.office\"\n"
    "folder=${1#-o}\nname=$(basename \"$2\")\n"
    "cp \"$2\" \"$folder${name%.*}.txt\"\n";

bool AppearsWithin(const fs::path& path, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!fs::exists(path)) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

class SessionOfficeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The environment must not name one of the user's own.
        if (const char* named = std::getenv("WORDSTRIP_OFFICE")) saved_ = named;
        ::unsetenv("WORDSTRIP_OFFICE");
    }
    void TearDown() override
    {
        if (saved_) ::setenv("WORDSTRIP_OFFICE", saved_->c_str(), 1);
    }
    std::optional<std::string> saved_;
};

TEST_F(SessionOfficeTest, IsHandedToEveryConversionAndEndsWithTheSession)
{
    pipelinetest::ProgramFolder pf;
    pf.Script("wordstrip", kWordstrip);
    const std::string doc = pf.Source() + "/book.doc";
    testsupport::writeFile(doc, "text");

    // Without a session office wordstrip is given none.
    ASSERT_EQ(folio::SessionOffice(), nullptr);
    ASSERT_TRUE(folio::ConvertWordDocument(pf.Program(), doc).ok);
    EXPECT_EQ(testsupport::readFile(pf / "wordstrip.office"), "");

    auto office = folio::ResidentOffice::StartForSession(pf.Program());
    ASSERT_NE(office, nullptr);
    EXPECT_EQ(folio::SessionOffice(), office.get());
    fs::remove(pf.Source() + "/book.txt");
    testsupport::writeFile(doc, "text");
    const folio::WordConversion r = folio::ConvertWordDocument(pf.Program(), doc);
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(testsupport::readFile(pf / "wordstrip.office"), pf.Program() + "office-folder");
    EXPECT_EQ(testsupport::readFile(pf / "wordstrip.args"), "-o" + pf.Source() + "/|" + doc + "|")
        << "the command line stays as it is";
    EXPECT_FALSE(fs::exists(pf / "keeper.ended"));

    office.reset();
    EXPECT_TRUE(fs::exists(pf / "keeper.ended")) << "the keeper has ended when the session's office is gone";
    EXPECT_EQ(folio::SessionOffice(), nullptr);
}

TEST_F(SessionOfficeTest, NoneOfItsOwnWhenTheEnvironmentNamesOne)
{
    pipelinetest::ProgramFolder pf;
    pf.Script("wordstrip", kWordstrip);
    ::setenv("WORDSTRIP_OFFICE", "/run/user/elsewhere", 1);
    EXPECT_EQ(folio::ResidentOffice::StartForSession(pf.Program()), nullptr);
    EXPECT_FALSE(fs::exists(pf / "keeper.pid"));
    const std::string doc = pf.Source() + "/book.doc";
    testsupport::writeFile(doc, "text");
    ASSERT_TRUE(folio::ConvertWordDocument(pf.Program(), doc).ok);
    EXPECT_EQ(testsupport::readFile(pf / "wordstrip.office"), "/run/user/elsewhere");
}

TEST_F(SessionOfficeTest, AKilledWorkbenchEndsItsKeeper)
{
    pipelinetest::ProgramFolder pf;
    pf.Script("wordstrip", kWordstrip);
    const pid_t workbench = ::fork();
    ASSERT_GE(workbench, 0);
    if (workbench == 0) {
        auto office = folio::ResidentOffice::StartForSession(pf.Program());
        if (!office) ::_exit(1);
        for (;;) ::pause();
    }
    ASSERT_TRUE(AppearsWithin(pf / "keeper.pid", 30s));
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(fs::exists(pf / "keeper.ended"));
    ASSERT_EQ(::kill(workbench, SIGKILL), 0);
    ::waitpid(workbench, nullptr, 0);
    EXPECT_TRUE(AppearsWithin(pf / "keeper.ended", 30s));
}

} // namespace
