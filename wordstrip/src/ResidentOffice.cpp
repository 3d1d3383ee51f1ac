/*
 * Separates the resident-office options from the conversion arguments and, when --start-office,
 * --run-office or --stop-office is given, carries out that action as the whole run.
 * RunResidentOfficeOptions walks the arguments once, keeping the program name and collecting
 * conversion options and their parameters into a new list. For a plain conversion it hands that
 * list back and exports the named folder in WORDSTRIP_OFFICE. Start, run and stop hand off to the
 * office keeper and report through Fail, whose return value becomes the exit code. Without
 * WORDSTRIP_WITH_OFFICE those three only fail.
 */
#include "ResidentOffice.h"

#ifdef WORDSTRIP_WITH_OFFICE
#include "office/ResidentFolder.h"
#include "office/ResidentKeeper.h"
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wordstrip {
namespace {

enum class Mode { Convert, Start, Run, Stop };

void Write(int fd, const std::string& text)
{
    // Loops because write may take only part of the text; an interrupted call is retried, while
    // any other error or a zero-byte write drops the rest silently.
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

// Returns the code so callers can end with return Fail(...) as their exit code: 3 by default, 1
// when no office is named or answers.
int Fail(const std::string& text, int code = 3)
{
    Write(2, "wordstrip: " + text + "\n");
    return code;
}

// A shell word that stays one word whatever the folder's name holds.
std::string ShellQuoted(const std::string& text)
{
    std::string quoted = "'";
    // Each quote closes the word, adds an escaped quote and reopens it: a'b becomes 'a'\''b'.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The conversion options whose parameter may come as the next argument: that argument is
// theirs, never one of ours.
bool TakesNextArgument(const std::string& arg)
{
    for (const char* name : {"--format", "--outdir", "--change-extension", "--append-extension", "--progid"})
        if (arg == name) return true;
    // Short forms are '-' or '/' followed by one of f, o, e, E, P.
    if (arg.size() != 2 || (arg[0] != '-' && arg[0] != '/')) return false;
    if (std::strchr("foeEP", arg[1]) == nullptr) return false;
    struct stat st {};
    // A '/' form is also an absolute path, so it counts as an option only when nothing exists
    // there; lstat makes even a dangling link count as a file.
    return arg[0] == '-' || ::lstat(arg.c_str(), &st) != 0; // "/o" that exists is a file
}

#ifdef WORDSTRIP_WITH_OFFICE
int StartInBackground()
{
    int ready[2];
    // The child reports the office folder through ready[1]; O_CLOEXEC keeps both ends out of
    // programs the keeper executes.
    if (::pipe2(ready, O_CLOEXEC) != 0) return Fail(std::string("cannot start the resident office: ") + std::strerror(errno));
    const pid_t child = ::fork();
    if (child < 0) return Fail(std::string("cannot start the resident office: ") + std::strerror(errno));
    if (child == 0) {
        // A session of its own: it stays when the terminal that started it goes.
        ::close(ready[0]);
        ::setsid();
        // Moving to '/' keeps the background process from holding a folder busy; if that fails it
        // exits 3 and the parent gets no folder line.
        if (::chdir("/") != 0) ::_exit(3);
        const int null = ::open("/dev/null", O_RDWR);
        // All three standard streams go to /dev/null, so the keeper never touches the terminal it
        // left.
        for (int fd = 0; fd < 3; ++fd) ::dup2(null, fd);
        if (null > 2) ::close(null);
        office::KeeperSetup setup;
        setup.startAtOnce = true;
        setup.ready = ready[1];
        ::_exit(office::RunKeeper(setup));
    }
    ::close(ready[1]);
    // The write end is closed first so the read sees end of file if the child dies before
    // answering; 30000 bounds the wait.
    const auto folder = office::ReceiveLine(ready[0], 30000);
    ::close(ready[0]);
    if (!folder) return Fail("the resident office could not be started");
    // Meant for a shell's eval: for folder /tmp/x it prints WORDSTRIP_OFFICE='/tmp/x'; export
    // WORDSTRIP_OFFICE;
    Write(1, "WORDSTRIP_OFFICE=" + ShellQuoted(*folder) + "; export WORDSTRIP_OFFICE;\n");
    return 0;
}

int RunInForeground()
{
    office::KeeperSetup setup;
    // Fd 0 is the lifeline, so the keeper ends with its standard input; the folder line goes to fd
    // 1.
    setup.lifeline = 0;
    setup.ready = 1;
    const int code = office::RunKeeper(setup);
    if (code != 0) return Fail(std::string("cannot keep a resident office: ") + std::strerror(errno));
    return 0;
}

int Stop(const std::string& folder)
{
    if (folder.empty()) return Fail("no resident office is named (--office=FOLDER or WORDSTRIP_OFFICE)", 1);
    if (!office::StopKeeper(folder)) return Fail("no resident office answers at " + folder, 1);
    Write(1, "unset WORDSTRIP_OFFICE;\n");
    return 0;
}
#endif

} // namespace

std::optional<int> RunResidentOfficeOptions(std::vector<std::string>& args)
{
    Mode mode = Mode::Convert;
    std::optional<std::string> named;
    std::vector<std::string> rest;
    bool endOfOptions = false;
    // args[0] is the program name and always stays in rest; once '--' has been seen, every later
    // argument passes through unread.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (i == 0 || endOfOptions) {
            rest.push_back(arg);
            continue;
        }
        if (arg == "--") endOfOptions = true;
        const Mode asked = arg == "--start-office" ? Mode::Start
                           : arg == "--run-office" ? Mode::Run
                           : arg == "--stop-office" ? Mode::Stop
                                                    : Mode::Convert;
        if (asked != Mode::Convert) {
            // Repeating the same mode is accepted; two different modes are an error.
            if (mode != Mode::Convert && mode != asked) return Fail("only one of --start-office, --run-office and --stop-office");
            mode = asked;
            continue;
        }
        // substr(9) skips the nine characters of "--office="; when several are given, the last one
        // wins.
        if (arg.starts_with("--office=")) {
            named = arg.substr(9);
            continue;
        }
        if (arg == "--office") {
            if (i + 1 >= args.size()) return Fail("--office needs the resident office's folder");
            named = args[++i];
            continue;
        }
        rest.push_back(arg);
        // A conversion option's parameter is copied with it, so in "-o --stop-office" the second
        // word stays -o's parameter and is never read as a mode.
        if (TakesNextArgument(arg) && i + 1 < args.size()) rest.push_back(args[++i]);
    }
    // Both "--office=" and "--office" followed by an empty argument end here.
    if (named && named->empty()) return Fail("--office needs the resident office's folder");
    if (mode == Mode::Convert) {
        args = std::move(rest);
        // Exported, overriding any inherited value, so the conversion finds the office through
        // WORDSTRIP_OFFICE.
        if (named) ::setenv("WORDSTRIP_OFFICE", named->c_str(), 1);
        return std::nullopt;
    }
    // With start, run or stop, only the program name may remain.
    if (rest.size() > 1) return Fail("the resident office's options take no other arguments");
#ifdef WORDSTRIP_WITH_OFFICE
    switch (mode) {
    case Mode::Start: return StartInBackground();
    case Mode::Run: return RunInForeground();
    case Mode::Stop: {
        const char* env = std::getenv("WORDSTRIP_OFFICE");
        // --office wins over WORDSTRIP_OFFICE; with neither, the empty folder makes Stop fail with
        // 1.
        return Stop(named ? *named : env ? std::string(env) : std::string());
    }
    case Mode::Convert: break;
    }
    return std::nullopt;
#else
    return Fail("this build has no office to keep");
#endif
}

} // namespace wordstrip
