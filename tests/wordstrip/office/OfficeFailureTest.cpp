// Runs that are interrupted, and offices that hang or die under them: every file gets its
// result or its warning, and no office process is left.

#include "OfficeFixture.h"

#include <gmock/gmock.h>

#include <csignal>
#include <set>

namespace wstest {
namespace {

using ::testing::HasSubstr;

class OfficeFailure : public OfficeRunTest {
protected:
    std::string Marker() const { return fs::weakly_canonical(Tmp()).string(); }
    // The office process proper (the one that opens documents) of this test's runs.
    pid_t OfficeProcess() const
    {
        for (const auto& [pid, cmdline] : ProcessesMentioning(Marker()))
            if (cmdline.find("soffice.bin") != std::string::npos) return pid;
        return -1;
    }
    size_t FilesIn(const fs::path& dir) const
    {
        return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }
};

TEST_F(OfficeFailure, CtrlCInTheMiddleOfABatchEndsTheOffice)
{
    const std::string book = BookRtf();
    for (int n = 1; n <= 6; ++n) testsupport::writeFile(Work() / ("doc" + std::to_string(n) + ".rtf"), book);
    struct Case {
        const char* name;
        bool wholeGroup; // as a terminal sends it; the office has a group of its own
        bool whileStarting;
    } cases[] = {
        {"process, mid-batch", false, false},
        {"process group, mid-batch", true, false},
        {"process, while the office starts", false, true},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = Work() / ("out" + std::to_string(++k));
        fs::create_directories(out);
        LiveRun run = StartOffice({"-o", out.string(), "*.rtf"}, Setup());
        if (c.whileStarting) {
            while (ProcessesMentioning(Marker()).empty()) ::usleep(10000);
        } else {
            ASSERT_TRUE(run.WaitForOutput(" --> "));
        }
        ASSERT_EQ(::kill(c.wholeGroup ? -run.Pid() : run.Pid(), SIGINT), 0);
        const RunResult r = run.Finish();
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_TRUE(r.out.ends_with("Operation Aborted.\n")) << r.out;
        EXPECT_EQ(r.err, "");
        EXPECT_LT(FilesIn(out), 6u) << "the batch stopped";
        if (c.whileStarting) {
            EXPECT_EQ(r.out, "Operation Aborted.\n") << "nothing converted";
        }
        EXPECT_TRUE(ProcessesMentioning(Marker()).empty());
    }
}

TEST_F(OfficeFailure, HungOrDeadOfficeCostsOneFileAndIsStartedAgain)
{
    // Whatever the machine's speed: the office is hit only while the save of the first file is
    // unfinished (it is frozen first, and hit only when no a.txt is there by then; a machine
    // that finished the save already gets a larger document), the files after it are small, and
    // the time-out is far above what their calls take on a loaded machine.
    const std::string small = BookRtf();
    struct Case {
        const char* name;
        int signal;
        std::string warning;
    } cases[] = {
        {"hung", SIGSTOP, "Warning: Document.SaveAs method failed.\n[80040201] The office stopped responding and was ended\n"},
        {"dead", SIGKILL, "Warning: Document.SaveAs method failed.\n[80040202] The office ended unexpectedly\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool hit = false;
        for (int paragraphs = 10000; !hit && paragraphs <= 640000; paragraphs *= 4) {
            SCOPED_TRACE(std::to_string(paragraphs) + " paragraphs");
            const fs::path in = Work() / c.name;
            const fs::path out = Work() / (std::string(c.name) + "-out");
            fs::remove_all(in);
            fs::remove_all(out);
            fs::create_directories(in);
            fs::create_directories(out);
            testsupport::writeFile(in / "a.rtf", LargeRtf(paragraphs));
            for (const char* name : {"b.rtf", "c.rtf"}) testsupport::writeFile(in / name, small);
            RunSetup setup = Setup();
            setup.env["WORDSTRIP_OFFICE_TIMEOUT"] = "30";
            LiveRun run = StartOffice({"-o", out.string(), (in / "a.rtf").string(), (in / "b.rtf").string(),
                                       (in / "c.rtf").string()},
                                      setup);
            // The progress line comes just before the save.
            ASSERT_TRUE(run.WaitForOutput(" --> "));
            const pid_t office = OfficeProcess();
            ASSERT_GT(office, 0);
            ASSERT_EQ(::kill(office, SIGSTOP), 0);
            if (fs::exists(out / "a.txt")) { // saved before the office could be stopped
                ::kill(office, SIGCONT);
                run.Finish();
                continue;
            }
            hit = true;
            if (c.signal != SIGSTOP) {
                ASSERT_EQ(::kill(office, c.signal), 0);
            }
            const RunResult r = run.Finish();
            EXPECT_EQ(r.exitCode, 0);
            EXPECT_EQ(r.err, c.warning);
            EXPECT_THAT(r.out, HasSubstr("c.rtf --> "));
            std::set<std::string> written;
            for (const auto& entry : fs::directory_iterator(out)) written.insert(entry.path().filename().string());
            EXPECT_EQ(written, (std::set<std::string>{"b.txt", "c.txt"})) << "no half-written result, no temporary file";
            for (const char* name : {"b.txt", "c.txt"}) {
                ASSERT_TRUE(fs::exists(out / name)) << name;
                EXPECT_EQ(testsupport::readFile(out / name), BookText());
            }
            EXPECT_TRUE(ProcessesMentioning(Marker()).empty());
            // The office that was ended had no chance to remove its pipe: the run did.
            for (const auto& entry : fs::directory_iterator("/tmp"))
                EXPECT_EQ(entry.path().filename().string().find("_wordstrip_" + std::to_string(run.Pid()) + "_"),
                          std::string::npos)
                    << entry.path();
        }
        EXPECT_TRUE(hit) << "every save finished before the office could be stopped";
    }
}

TEST_F(OfficeFailure, AKilledRunTakesItsOfficeAlongAndTheNextRunClearsWhatItLeft)
{
    const std::string book = BookRtf();
    for (int n = 1; n <= 6; ++n) testsupport::writeFile(Work() / ("doc" + std::to_string(n) + ".rtf"), book);
    for (const bool wholeGroup : {false, true}) {
        SCOPED_TRACE(wholeGroup ? "the process group killed" : "the process killed");
        LiveRun run = StartOffice({"-w", "*.rtf"}, Setup());
        ASSERT_TRUE(run.WaitForOutput(" --> "));
        ASSERT_EQ(::kill(wholeGroup ? -run.Pid() : run.Pid(), SIGKILL), 0);
        EXPECT_EQ(run.Finish().exitCode, 128 + SIGKILL);
        // Nothing of the program runs any more to end the office: its reaper does, at once.
        for (int wait = 0; wait < 3000 && !ProcessesMentioning(Marker()).empty(); ++wait) ::usleep(10000);
        EXPECT_TRUE(ProcessesMentioning(Marker()).empty());

        // The next run removes the dead run's profile, its office's pipe and the lock file its
        // office may have left beside an output.
        const std::string dead = std::to_string(run.Pid());
        testsupport::writeFile(Work() / ".~lock.doc1.txt#",
                               ",someone,host,01.01.2026 00:00,file://" + Tmp().string() + "/wordstrip-office-" + dead +
                                   "-aB3dEf;");
        EXPECT_EQ(RunOffice({"-w", "doc1.rtf"}).exitCode, 0);
        EXPECT_TRUE(fs::is_empty(Tmp()));
        EXPECT_FALSE(fs::exists(Work() / ".~lock.doc1.txt#"));
        for (const auto& entry : fs::directory_iterator("/tmp"))
            EXPECT_EQ(entry.path().filename().string().find("_wordstrip_" + dead + "_"), std::string::npos)
                << entry.path();
    }
}

TEST_F(OfficeFailure, CtrlCDoesNotWaitForAHungOffice)
{
    const std::string large = LargeRtf();
    for (const char* name : {"a.rtf", "b.rtf"}) testsupport::writeFile(Work() / name, large);
    fs::create_directories(Work() / "out");
    // The default time limit (minutes): a Ctrl-C must cut it short.
    LiveRun run = StartOffice({"-o", "out", "a.rtf", "b.rtf"}, Setup());
    ASSERT_TRUE(run.WaitForOutput(" --> "));
    const pid_t office = OfficeProcess();
    ASSERT_GT(office, 0);
    ASSERT_EQ(::kill(office, SIGSTOP), 0);
    ASSERT_EQ(::kill(run.Pid(), SIGINT), 0);
    const RunResult r = run.Finish();
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.err, "Warning: Document.SaveAs method failed.\n[80004004] Operation aborted\n");
    EXPECT_TRUE(r.out.ends_with("Operation Aborted.\n")) << r.out;
    EXPECT_TRUE(fs::is_empty(Work() / "out"));
    EXPECT_TRUE(ProcessesMentioning(Marker()).empty());
}

} // namespace
} // namespace wstest
