// The resident office: started once, named to later runs, private to its user, replaced when
// it hangs or dies, and never outliving its keeper or the keeper's lifeline.

#include "OfficeFixture.h"
#include "office/ProcFile.h"
#include "office/ResidentFolder.h"

#include <gmock/gmock.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <regex>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace wstest {
namespace {

using ::testing::HasSubstr;
using namespace std::chrono_literals;

class ResidentOffice : public OfficeRunTest {
protected:
    ResidentOffice()
    {
        fs::create_directories(Runtime());
        fs::permissions(Runtime(), fs::perms::owner_all, fs::perm_options::replace);
    }
    fs::path Runtime() const { return Tmp().parent_path() / "run"; }
    std::string Marker() const { return fs::weakly_canonical(Tmp()).string(); }

    RunSetup ResidentSetup(const std::string& office = {}) const
    {
        RunSetup setup = Setup();
        setup.env["XDG_RUNTIME_DIR"] = Runtime().string();
        if (!office.empty()) setup.env["WORDSTRIP_OFFICE"] = office;
        return setup;
    }

    // Starts one from the console; returns its folder.
    std::string Start()
    {
        const RunResult r = RunWordstrip({"--start-office"}, ResidentSetup());
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::smatch m;
        const std::regex line("WORDSTRIP_OFFICE='([^']+)'; export WORDSTRIP_OFFICE;\n");
        if (!std::regex_match(r.out, m, line)) {
            ADD_FAILURE() << "start said: " << r.out << r.err;
            return {};
        }
        return m[1];
    }
    void Stop(const std::string& folder)
    {
        const RunResult r = RunWordstrip({"--stop-office", "--office=" + folder}, ResidentSetup());
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, "unset WORDSTRIP_OFFICE;\n");
    }
    static pid_t KeeperOf(const std::string& folder)
    {
        const std::string name = fs::path(folder).filename().string(); // office-PID-XXXXXX
        return static_cast<pid_t>(std::atoi(name.c_str() + 7));
    }

    // This test's office, waiting until it runs (or -1): its launcher, which stays for the
    // office's life (the office proper is started again once on a new profile), or the office
    // proper, which opens the documents.
    pid_t Office(std::chrono::seconds limit = 90s) const { return Find("oosplash", limit); }
    pid_t OfficeProper(std::chrono::seconds limit = 90s) const { return Find("soffice.bin", limit); }
    pid_t Find(const std::string& program, std::chrono::seconds limit) const
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        do {
            for (const auto& [pid, cmdline] : ProcessesMentioning(Marker()))
                if (cmdline.find(program) != std::string::npos && Alive(pid)) return pid;
            std::this_thread::sleep_for(100ms);
        } while (std::chrono::steady_clock::now() < end);
        return -1;
    }
    static bool GoneWithin(pid_t pid, std::chrono::seconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (Alive(pid)) {
            if (std::chrono::steady_clock::now() >= end) return false;
            std::this_thread::sleep_for(50ms);
        }
        return true;
    }
    bool NoOfficeWithin(std::chrono::seconds limit) const
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!ProcessesMentioning(Marker()).empty()) {
            if (std::chrono::steady_clock::now() >= end) return false;
            std::this_thread::sleep_for(100ms);
        }
        return true;
    }
    static bool Alive(pid_t pid)
    {
        // A zombie (an office whose keeper has not collected it yet) is not alive.
        const std::string stat = wordstrip::office::ReadProcFile("/proc/" + std::to_string(pid) + "/stat");
        const size_t close = stat.rfind(')');
        return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
    }

    void ExpectBook(const fs::path& path) const
    {
        ASSERT_TRUE(fs::exists(path)) << path;
        EXPECT_EQ(testsupport::readFile(path), BookText()) << path;
    }
};

TEST_F(ResidentOffice, StartedOnceServesLaterRunsAndIsStoppedTheSameWay)
{
    const std::string book = BookRtf();
    for (const char* name : {"a.rtf", "b.rtf", "c.rtf"}) testsupport::writeFile(Work() / name, book);
    const fs::path out = Work() / "out";
    fs::create_directories(out);

    const std::string folder = Start();
    ASSERT_FALSE(folder.empty());
    // The user's own, under the runtime folder, nobody else's to enter.
    EXPECT_EQ(fs::path(folder).parent_path(), Runtime() / "wordstrip");
    struct stat st {};
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());
    const pid_t office = Office();
    ASSERT_GT(office, 0) << "started at once";

    // Named by the environment, then by the option: both runs use that office and leave it.
    RunResult r = RunOffice({"-C", "-S", "-o", out.string(), "a.rtf", "b.rtf"}, ResidentSetup(folder));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    r = RunOffice({"--office=" + folder, "-C", "-S", "-o", out.string(), "c.rtf"}, ResidentSetup());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_THAT(r.out, HasSubstr("c.rtf --> "));
    const mode_t umask = ::umask(0);
    ::umask(umask);
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        ExpectBook(out / name);
        // As the run's own office would have made it, not as the keeper's private umask does.
        struct stat file {};
        ASSERT_EQ(::stat((out / name).c_str(), &file), 0);
        EXPECT_EQ(file.st_mode & 0777, 0666 & ~umask) << name;
    }
    EXPECT_EQ(Office(0s), office) << "no other office was started";
    EXPECT_TRUE(Alive(office)) << "it outlives the runs";
    EXPECT_TRUE(fs::is_socket(fs::path(folder) / "uno")) << "the office listens inside the private folder";

    // An option's parameter that looks like ours stays the option's.
    r = RunOffice({"-o", "--office", "a.rtf"}, ResidentSetup(folder));
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_THAT(r.err, HasSubstr("--office"));

    Stop(folder);
    EXPECT_TRUE(NoOfficeWithin(30s));
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(GoneWithin(KeeperOf(folder), 10s));
    for (const auto& entry : fs::directory_iterator("/tmp"))
        EXPECT_FALSE(entry.path().filename().string().starts_with(
            "OSL_PIPE_" + std::to_string(::getuid()) + "_wordstrip_" + std::to_string(KeeperOf(folder)) + "_"))
            << entry.path();

    // A run naming an office that is gone has one of its own, as without a name.
    fs::remove(out / "a.txt");
    r = RunOffice({"-C", "-S", "-o", out.string(), "a.rtf"}, ResidentSetup(folder));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    ExpectBook(out / "a.txt");
    EXPECT_TRUE(NoOfficeWithin(0s));

    // Stopping what is not there says so.
    r = RunWordstrip({"--stop-office", "--office=" + folder}, ResidentSetup());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_THAT(r.err, HasSubstr("no resident office answers"));
}

TEST_F(ResidentOffice, NeverUsesAFolderOthersCouldEnter)
{
    const std::string folder = Start();
    ASSERT_FALSE(folder.empty());
    const int fd = wordstrip::office::ConnectToKeeper(folder);
    EXPECT_GE(fd, 0);
    if (fd >= 0) ::close(fd);
    ASSERT_EQ(::chmod(folder.c_str(), 0750), 0);
    errno = 0;
    EXPECT_EQ(wordstrip::office::ConnectToKeeper(folder), -1);
    EXPECT_EQ(errno, EACCES);
    EXPECT_FALSE(wordstrip::office::AskForOffice(folder, 0).has_value());
    // A link to the folder is not the folder.
    ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
    const fs::path link = Runtime() / "link";
    fs::create_directory_symlink(folder, link);
    EXPECT_EQ(wordstrip::office::ConnectToKeeper(link.string()), -1);
    Stop(folder);
    EXPECT_TRUE(NoOfficeWithin(30s));
}

struct HitCase {
    const char* name;
    int signal;
};
constexpr HitCase kHits[] = {{"hung", SIGSTOP}, {"dead", SIGKILL}};

// The office is hit before the run (found so at its start, it costs no file at all) or while
// the run saves its first file (whichever file it was working on is lost, the rest are whole).
class ResidentOfficeHits : public ResidentOffice {
public:
    void Check(bool duringTheRun)
    {
        const std::string content = duringTheRun ? LargeRtf() : BookRtf();
        const std::string folder = Start();
        ASSERT_FALSE(folder.empty());
        for (const HitCase& c : kHits) {
            SCOPED_TRACE(c.name);
            const fs::path in = Work() / c.name;
            const fs::path out = Work() / (std::string(c.name) + " out");
            fs::create_directories(in);
            fs::create_directories(out);
            std::vector<std::string> args{"-o", out.string()};
            for (const char* name : {"a.rtf", "b.rtf", "c.rtf"}) {
                testsupport::writeFile(in / name, content);
                args.push_back((in / name).string());
            }
            RunSetup setup = ResidentSetup(folder);
            if (c.signal == kHits[0].signal) { // a first run: the office is up and has settled
                const RunResult warm = RunOffice({"-o", out.string(), (in / "a.rtf").string()}, setup);
                ASSERT_EQ(warm.err, "");
                fs::remove(out / "a.txt");
            }
            const pid_t office = OfficeProper();
            ASSERT_GT(office, 0);
            setup.env["WORDSTRIP_OFFICE_TIMEOUT"] = "8";
            setup.env["WORDSTRIP_OFFICE_START_TIMEOUT"] = "30";
            if (!duringTheRun) {
                ASSERT_EQ(::kill(office, c.signal), 0);
            }
            LiveRun run = StartOffice(args, setup);
            if (duringTheRun) {
                ASSERT_TRUE(run.WaitForOutput(" --> "));
                ASSERT_EQ(::kill(office, c.signal), 0);
            }
            const RunResult r = run.Finish();
            EXPECT_EQ(r.exitCode, 0);
            size_t written = 0;
            for (const auto& entry : fs::directory_iterator(out)) {
                EXPECT_EQ(entry.path().extension(), ".txt") << "no temporary file: " << entry.path();
                ++written;
            }
            if (duringTheRun) {
                EXPECT_GE(written, 2u);
                EXPECT_EQ(r.err.empty(), written == 3u) << r.err;
                if (!r.err.empty()) {
                    EXPECT_THAT(r.err, HasSubstr(c.signal == SIGSTOP ? "[80040201]" : "[80040202]"));
                }
                EXPECT_TRUE(fs::exists(out / "c.txt"));
            } else {
                EXPECT_EQ(r.err, "");
                EXPECT_EQ(written, 3u);
                for (const char* name : {"a.txt", "b.txt", "c.txt"}) ExpectBook(out / name);
            }
            // The keeper has a new office, which the next run uses.
            EXPECT_TRUE(GoneWithin(office, 10s));
            const pid_t replaced = Office();
            EXPECT_GT(replaced, 0);
            const RunResult next = RunOffice({"-o", out.string(), "-w", (in / "a.rtf").string()}, setup);
            EXPECT_EQ(next.err, "");
            EXPECT_EQ(Office(0s), replaced);
        }
        Stop(folder);
        EXPECT_TRUE(NoOfficeWithin(30s));
    }
};

TEST_F(ResidentOfficeHits, HungOrDeadBeforeARunIsReplacedAtItsStart) { Check(false); }

TEST_F(ResidentOfficeHits, HungOrDeadDuringARunCostsAtMostOneFileAndIsReplaced) { Check(true); }

TEST_F(ResidentOffice, EndsWithItsKeeperOrTheKeepersLifeline)
{
    const std::string book = BookRtf();
    testsupport::writeFile(Work() / "a.rtf", book);

    // A keeper killed outright takes its office along; a run naming it has an office of its own.
    {
        const std::string folder = Start();
        ASSERT_FALSE(folder.empty());
        ASSERT_GT(Office(), 0);
        ASSERT_EQ(::kill(KeeperOf(folder), SIGKILL), 0);
        EXPECT_TRUE(NoOfficeWithin(30s));
        const RunResult r = RunOffice({"-C", "-S", "a.rtf"}, ResidentSetup(folder));
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.err, "");
        ExpectBook(Work() / "a.txt");
        // What it left is cleared by the next keeper of that user.
        const std::string next = Start();
        EXPECT_FALSE(fs::exists(folder));
        Stop(next);
        EXPECT_TRUE(NoOfficeWithin(30s));
    }

    // The user's session ends: the runtime folder is removed, and the keeper goes with it.
    {
        const std::string folder = Start();
        ASSERT_FALSE(folder.empty());
        ASSERT_GT(Office(), 0);
        fs::remove_all(folder);
        EXPECT_TRUE(NoOfficeWithin(30s));
        EXPECT_TRUE(GoneWithin(KeeperOf(folder), 10s));
    }

    // The workbench's way: "--run-office" with its standard input on a pipe that only its
    // holder keeps open. The holder killed, the office ends.
    for (const bool killHolder : {false, true}) {
        SCOPED_TRACE(killHolder ? "holder killed" : "lifeline closed");
        int lifeline[2], word[2];
        ASSERT_EQ(::pipe2(lifeline, O_CLOEXEC), 0);
        ASSERT_EQ(::pipe2(word, O_CLOEXEC), 0);
        pid_t holder = -1;
        if (killHolder) {
            holder = ::fork();
            ASSERT_GE(holder, 0);
            if (holder == 0) {
                ::close(lifeline[0]);
                ::close(word[0]);
                ::pause(); // holds the lifeline's write end until killed
                ::_exit(0);
            }
            ::close(lifeline[1]); // the holder's alone now
        }
        RunSetup setup = ResidentSetup();
        setup.stdoutMode = RunSetup::Stdout::Pipe;
        ::dup2(lifeline[0], 100);
        ::close(lifeline[0]);
        // The keeper's standard input is the lifeline; its standard output the word pipe.
        const pid_t keeper = ::fork();
        ASSERT_GE(keeper, 0);
        if (keeper == 0) {
            ::dup2(100, 0);
            ::dup2(word[1], 1);
            const auto env = ChildEnvironment(setup);
            std::vector<char*> envp;
            for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
            envp.push_back(nullptr);
            char* argv[] = {const_cast<char*>(WORDSTRIP_PROGRAM), const_cast<char*>("--run-office"), nullptr};
            ::execve(WORDSTRIP_PROGRAM, argv, envp.data());
            ::_exit(127);
        }
        ::close(100);
        ::close(word[1]);
        std::string line;
        char ch;
        while (::read(word[0], &ch, 1) == 1 && ch != '\n') line += ch;
        ::close(word[0]);
        ASSERT_TRUE(line.starts_with((Runtime() / "wordstrip").string())) << line;
        EXPECT_EQ(Office(0s), -1) << "started only when a run asks";
        const RunResult r = RunOffice({"-w", "a.rtf"}, ResidentSetup(line));
        EXPECT_EQ(r.err, "");
        const pid_t office = Office();
        ASSERT_GT(office, 0);

        if (killHolder) {
            ASSERT_EQ(::kill(holder, SIGKILL), 0);
            ::waitpid(holder, nullptr, 0);
        } else {
            ::close(lifeline[1]); // the workbench's window closes
        }
        EXPECT_TRUE(NoOfficeWithin(30s));
        int status = 0;
        ASSERT_EQ(::waitpid(keeper, &status, 0), keeper);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_FALSE(fs::exists(line));
    }
}

} // namespace
} // namespace wstest
