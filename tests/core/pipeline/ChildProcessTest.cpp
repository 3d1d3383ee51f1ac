#include "pipeline/ChildProcess.h"

#include "PipelineFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

namespace {

using folio::ChildOutcome;
using namespace std::chrono_literals;

TEST(ChildProcess, ReportsTheExitStatusAndPassesArgumentsUntouched)
{
    pipelinetest::ProgramFolder pf;
    const std::string out = pf.Program() + "args";
    const std::string script = pf.Script("echoargs", "for a in \"$@\"; do printf '[%s]' \"$a\"; done > '" + out + "'\nexit 3\n");
    const ChildOutcome r = folio::RunChildProcess({script, "a b", "\"; rm -rf ~", "$HOME", "*"});
    EXPECT_EQ(r.kind, ChildOutcome::Kind::Exited);
    EXPECT_EQ(r.exitStatus, 3);
    EXPECT_FALSE(r.Succeeded());
    EXPECT_EQ(testsupport::readFile(out), "[a b][\"; rm -rf ~][$HOME][*]");
}

TEST(ChildProcess, StandardStreamsAreTheNullDeviceButErrorsArePiped)
{
    pipelinetest::ProgramFolder pf;
    const std::string out = pf.Program() + "fds.out";
    // Read first, written after: the shell's own descriptors, not those of a redirection.
    const std::string script = pf.Script("fds", "r0=$(readlink /proc/$$/fd/0)\nr1=$(readlink /proc/$$/fd/1)\n"
                                                "r2=$(readlink /proc/$$/fd/2)\necho noise\n"
                                                "printf '%s\\n' \"$r0\" \"$r1\" \"$r2\" > '" + out + "'\n");
    EXPECT_TRUE(folio::RunChildProcess({script}).Succeeded());
    const std::string fds = testsupport::readFile(out);
    EXPECT_TRUE(fds.starts_with("/dev/null\n/dev/null\npipe:")) << fds;
}

TEST(ChildProcess, AFailingProgramSaysWhyInItsLastErrorLines)
{
    pipelinetest::ProgramFolder pf;
    struct Case {
        const char* name;
        std::string body;
        std::string tail; // what the outcome keeps
    } cases[] = {
        {"last lines", "for i in $(seq 1 20); do echo \"line $i\" >&2; done\nexit 1\n",
         "line 16\nline 17\nline 18\nline 19\nline 20"},
        // Far more than a pipe holds: the program is not blocked, only the end is kept.
        {"a flood", "head -c 3000000 /dev/zero | tr '\\0' x >&2\nprintf '\\n\\r\\nнет места на диске\\r\\n\\n' >&2\nexit 1\n",
         "нет места на диске"},
        // cp1251 text (a program of the old world) comes out readable.
        {"cp1251", "printf '\\355\\345\\362 \\354\\345\\361\\362\\340\\n' >&2\nexit 1\n", "нет места"},
        {"silent", "exit 1\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChildOutcome r = folio::RunChildProcess({pf.Script("fail", c.body)});
        EXPECT_EQ(r.kind, ChildOutcome::Kind::Exited);
        EXPECT_EQ(r.exitStatus, 1);
        EXPECT_EQ(r.errorTail, c.tail);
        const std::string says = folio::DescribeChildOutcome(r, std::chrono::minutes(5));
        EXPECT_TRUE(says.starts_with("завершился с кодом 1")) << says;
        EXPECT_NE(says.find(c.tail), std::string::npos) << says;
        EXPECT_LT(says.size(), 1200u);
    }
}

TEST(ChildProcess, AProgramThatCannotStartSaysWhy)
{
    pipelinetest::ProgramFolder pf;
    const ChildOutcome missing = folio::RunChildProcess({pf.Program() + "missing"});
    EXPECT_EQ(missing.kind, ChildOutcome::Kind::NotStarted);
    EXPECT_FALSE(missing.reason.empty());

    testsupport::writeFile(pf / "plain", "#!/bin/sh\n"); // not executable
    const ChildOutcome plain = folio::RunChildProcess({pf.Program() + "plain"});
    EXPECT_EQ(plain.kind, ChildOutcome::Kind::NotStarted);
    EXPECT_EQ(plain.reason, "нет доступа");
}

TEST(ChildProcess, AHangingProgramIsEndedWithWhatItStarted)
{
    pipelinetest::ProgramFolder pf;
    const std::string pidFile = pf.Program() + "grandchild";
    // The script starts a grandchild that would outlive it, then hangs.
    const std::string script = pf.Script("hang", "sleep 300 &\necho $! > '" + pidFile + "'\nwait\n");
    folio::ChildWait wait;
    wait.bound = 300ms;
    int ticks = 0;
    wait.whileWaiting = [&] { ++ticks; };
    const ChildOutcome r = folio::RunChildProcess({script}, wait);
    EXPECT_EQ(r.kind, ChildOutcome::Kind::TimedOut);
    EXPECT_GT(ticks, 0); // the caller could repaint meanwhile
    EXPECT_NE(folio::DescribeChildOutcome(r, wait.bound).find("не завершился"), std::string::npos);
    const pid_t grandchild = std::stoi(testsupport::readFile(pidFile));
    bool gone = false;
    for (int i = 0; i < 200 && !gone; ++i) {
        gone = ::kill(grandchild, 0) != 0;
        if (!gone) std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(gone);
}

TEST(ChildProcess, AStopRequestEndsTheWait)
{
    pipelinetest::ProgramFolder pf;
    const std::string script = pf.Script("sleeper", "exec sleep 300\n");
    folio::ChildWait wait;
    wait.stop = [] { return true; };
    EXPECT_EQ(folio::RunChildProcess({script}, wait).kind, ChildOutcome::Kind::Stopped);
}

} // namespace
