// foliotext as a process: arguments and standard input in; output, messages, exit status out.
#include "TestFiles.h"

#include "text/Cp1251.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Result of one run: status is the exit code, or -1 when the process did not exit normally; out
// and err hold the raw bytes of standard output and standard error.
struct ProcessRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Wraps the argument in single quotes for the shell; each embedded quote closes the quoted run,
// adds an escaped quote and reopens it, so it's becomes 'it'\''s' and the shell passes the bytes
// through unchanged.
std::string Quote(const std::string& arg)
{
    std::string q = "'";
    for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the tool through the shell in a fresh temporary folder: standard input is redirected from a
// regular file holding stdinBytes (empty when none is given), and output and messages are captured
// in files and read back after the process ends.
ProcessRun Foliotext(const std::vector<std::string>& args, const std::string& stdinBytes = "")
{
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "in", stdinBytes);
    std::string command = Quote(FOLIOTEXT_PATH);
    for (const auto& a : args) command += " " + Quote(a);
    command += " <" + Quote((dir / "in").string()) + " >" + Quote((dir / "out").string()) + " 2>" +
               Quote((dir / "err").string());
    // std::system blocks until the shell and the tool have finished, so both capture files are
    // complete when they are read below.
    const int raw = std::system(command.c_str());
    ProcessRun r;
    // The exit code is only meaningful for a normal exit; a run ended by a signal gets -1, so
    // every check against 0, 1 or 2 fails.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = testsupport::readFile(dir / "out");
    r.err = testsupport::readFile(dir / "err");
    return r;
}

// Converts a UTF-8 literal to the single-byte code page the tool reads and writes by default, so
// expected bytes can be written as readable text.
std::string Cp(const char* utf8) { return folio::cp1251::FromUtf8(utf8); }

// One row of the table-driven test; an empty expectedErr means standard error must stay empty.
struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::string expectedOut;
    std::string expectedErr;
};

// Long enough (over 34 characters) to be joined with the next line.
const std::string kAscii = "This line is long enough to be joined up.";

// Concatenates n copies of s; n of zero or less gives an empty string.
std::string Repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Long enough to pass the joining threshold noted at kAscii; it is always passed through Cp before
// use.
const std::string kLong = "Первая строка, которая длиннее тридцати пяти знаков.";

TEST(Foliotext, OptionsReachTheEngine)
{
    // A title, an empty line, a long line and a short line; the cases below differ only in whether
    // the short line is joined onto the long one or starts a paragraph of its own.
    const std::string heading = Cp("Заголовок\r\n\r\n") + Cp(kLong.c_str()) + Cp("\r\nВторая строка\r\n");
    // Six indented lines: with --sentence-breaks the expected output holds only the first four and
    // --stats reports many indents; with --probe-indents alone all six come out.
    const std::string indented = " a1\n a2\n a3\n a4\n a5\n a6\n";
    // Each case runs as its own process, with expected standard output and standard error compared
    // byte for byte.
    const Case cases[] = {
        {"lines end at CR LF, CR or LF; a final break adds none", {}, "a\r\nb\rc\nd\n",
         " a\r\n b\r\n c\r\n d\r\n", ""},
        {"empty input gives empty output", {}, "", "", ""},
        {"the engine joins and types", {}, Cp("Он ответил `да` и ушел, а она - \"нет\"\r\nи пере-\r\nшла."),
         Cp("   Он ответил «да» и ушел, а она — «нет» и перешла.\r\n"), ""},
        {"without after-empty-line", {}, heading,
         Cp("   Заголовок\r\n\r\n   ") + Cp(kLong.c_str()) + Cp(" Вторая строка\r\n"), ""},
        {"--after-empty-line", {"--after-empty-line"}, heading,
         Cp("   Заголовок\r\n\r\n   ") + Cp(kLong.c_str()) + Cp("\r\n   Вторая строка\r\n"), ""},
        {"--sentence-breaks", {"--sentence-breaks"}, heading,
         Cp("   Заголовок\r\n\r\n   ") + Cp(kLong.c_str()) + Cp("\r\n   Вторая строка\r\n"), ""},
        {"--recode-cp866", {"--recode-cp866"}, "\x8F\xE0\xA8\xA2\xA5\xE2", Cp("   Привет\r\n"), ""},
        {"--auto-recode on cp866", {"--auto-recode"}, "\x8F\xE0\xA8\xA2\xA5\xE2", Cp("   Привет\r\n"), ""},
        {"--auto-recode on cp1251", {"--auto-recode"}, Cp("Привет"), Cp("   Привет\r\n"), ""},
        {"--probe-indents with --sentence-breaks stops", {"--probe-indents", "--sentence-breaks", "--stats"},
         indented, "   a1\r\n   a2\r\n   a3\r\n   a4\r\n", "many-indents: yes\n"},
        {"--probe-indents alone does not stop", {"--probe-indents"}, indented,
         "   a1\r\n   a2\r\n   a3\r\n   a4\r\n   a5\r\n   a6\r\n", ""},
        {"--post-process", {"--post-process"}, Cp("Он ушел.-Куда? спросила она\n\n"),
         Cp("   Он ушел.\r\n   — Куда? спросила она\r\n\r\n"), ""},
        {"--mode auto reruns without sentence breaks", {"--mode", "auto", "--stats"}, Repeat(" " + kAscii + "\nB\n", 5),
         Repeat("   " + kAscii + " B\r\n", 5), "many-indents: yes\n"},
        {"--mode=on keeps sentence breaks", {"--mode=on"}, Repeat(" " + kAscii + "\nB\n", 2),
         Repeat("   " + kAscii + "\r\n B\r\n", 2), ""},
        {"--mode off", {"--mode", "off", "--stats"}, kAscii + "\nB\n", "   " + kAscii + " B\r\n",
         "many-indents: no\n"},
        {"--utf8 reads and writes UTF-8", {"--utf8"}, "«Ёлка» - да…", "   «Ёлка» — да...\r\n", ""},
        {"--utf8 with broken bytes", {"--utf8"}, "x\xF0" "ab \xC0\xAF", "   x?ab ??\r\n", ""},
        {"- reads standard input", {"-"}, "a\nb\n", " a\r\n b\r\n", ""},
        {"--detect cp1251", {"--detect"}, Cp("Привет, это обычный текст"), "cp1251\n", ""},
        {"--detect cp866", {"--detect"}, "\x8F\xE0\xA8\xA2\xA5\xE2, \xED\xE2\xAE \xAE\xA1\xEB\xE7\xAD\xEB\xA9",
         "cp866\n", ""},
        {"--translit", {"--translit", Cp("Юрий Ёж")}, "", "jurijev\n", ""},
        {"--translit with --utf8", {"--utf8", "--translit", "Щедрин"}, "", "shedrin\n", ""},
    };
    // SCOPED_TRACE tags every failure inside the loop with the case name, because all cases share
    // the same assertions.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessRun r = Foliotext(c.args, c.input);
        EXPECT_EQ(r.status, 0) << r.err;
        // On a mismatch the actual output is also shown converted to UTF-8, so code-page bytes are
        // readable in the report.
        EXPECT_EQ(r.out, c.expectedOut) << folio::cp1251::ToUtf8(r.out);
        // Standard error is compared exactly, so the --stats line must be the only thing written
        // there.
        EXPECT_EQ(r.err, c.expectedErr);
    }
}

// The tool streams a regular file a block at a time and reads it twice for the probe and the
// code-page test; a pipe that must be read twice is taken whole. All three ways in give the
// same book, on a text longer than one block.
TEST(Foliotext, TheSameBookFromAFileStandardInputAndAPipe)
{
    testsupport::TempDir dir;
    const std::string indented = Cp("     Он сказал: \"Пойдем\" - и пошел дальше по длинной дороге,\r\nне оглядываясь.-Куда? спросила она…\r\n");
    const std::string blank = Cp("Первая строка абзаца, довольно длинная, чтобы\r\nсоединиться со второй.\r\n\r\n");
    const std::string cp866 = "\x8F\xE0\xA8\xA2\xA5\xE2, \xED\xE2\xAE \xAE\xA1\xEB\xE7\xAD\xEB\xA9 \xE2\xA5\xAA\xE1\xE2.\r\n";
    // Each sample is repeated 12000 times so that every way of reading covers more than one block;
    // the third sample is in the other code page and exercises recoding and detection.
    const std::pair<const char*, std::string> texts[] = {
        {"indented", Repeat(indented, 12000)},  // the probe stops: the automatic mode drops sentence breaks
        {"blank", Repeat(blank, 12000)},        // the probe runs to the end
        {"cp866", Repeat(cp866, 12000)},
    };
    // The option sets cover automatic and forced sentence-break modes, the indent probe, recoding,
    // detection only, and UTF-8 input.
    const std::vector<std::vector<std::string>> options = {
        {"--mode", "auto", "--post-process", "--stats"},
        {"--mode", "on", "--stats"},
        {"--probe-indents", "--sentence-breaks", "--stats"},
        {"--auto-recode", "--mode", "auto"},
        {"--detect"},
        {"--utf8", "--mode", "auto", "--post-process"},
    };
    // Every sample is run with every option set in three ways, and all three must give identical
    // output and messages.
    for (const auto& [name, text] : texts) {
        const auto file = dir / name;
        testsupport::writeFile(file, text);
        for (const auto& args : options) {
            std::string shown = name;
            for (const auto& a : args) shown += " " + a;
            SCOPED_TRACE(shown);
            // The file path is appended last so the tool opens a regular file itself.
            std::vector<std::string> withFile = args;
            withFile.push_back(file.string());
            const ProcessRun fromFile = Foliotext(withFile);
            // The same bytes arrive on standard input, which Foliotext redirects from a regular
            // file.
            const ProcessRun fromStdin = Foliotext(args, text);
            // A pipe is built here directly, because Foliotext always redirects standard input
            // from a file; cat makes the tool's input a real pipe.
            std::string command = "cat " + Quote(file.string()) + " | " + Quote(FOLIOTEXT_PATH);
            for (const auto& a : args) command += " " + Quote(a);
            command += " >" + Quote((dir / "piped").string()) + " 2>" + Quote((dir / "piped-err").string());
            const int raw = std::system(command.c_str());
            ASSERT_EQ(fromFile.status, 0) << fromFile.err;
            // Requires some real output, so the three runs cannot pass by all agreeing on an empty
            // book.
            EXPECT_GT(fromFile.out.size(), 5u);
            EXPECT_EQ(fromStdin.status, 0);
            // EXPECT_TRUE on == keeps a failure from printing megabytes of output, as EXPECT_EQ
            // would.
            EXPECT_TRUE(fromStdin.out == fromFile.out);
            EXPECT_EQ(fromStdin.err, fromFile.err);
            EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
            EXPECT_TRUE(testsupport::readFile(dir / "piped") == fromFile.out);
            EXPECT_EQ(testsupport::readFile(dir / "piped-err"), fromFile.err);
        }
    }
}

TEST(Foliotext, UsageErrorsExitTwoWithOneLineAndTheHint)
{
    // An unknown option, an option missing its value, a bad mode value, two input files, three
    // pairs of options the tool refuses together, and --translit without its name.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"}, {"-o"}, {"--mode", "sometimes"}, {"a.txt", "b.txt"},
        {"--mode", "on", "--sentence-breaks"}, {"--auto-recode", "--recode-cp866"},
        {"--utf8", "--detect"}, {"--translit"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.front());
        const ProcessRun r = Foliotext(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        // Standard error must contain a line break; the text after the first one must be exactly
        // the hint, so the error message itself is a single line.
        const auto firstBreak = r.err.find('\n');
        ASSERT_NE(firstBreak, std::string::npos);
        // rfind with position 0 is a starts-with test: the message must begin with the tool's
        // name.
        EXPECT_EQ(r.err.rfind("foliotext: ", 0), 0u) << r.err;
        EXPECT_EQ(r.err.substr(firstBreak + 1), "Try 'foliotext --help' for more information.\n");
    }
    // --help is not a usage error: it exits 0 and prints usage on standard output.
    const ProcessRun help = Foliotext({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: foliotext [options] [FILE]\n", 0), 0u);
}

TEST(Foliotext, UnreadableInputNamesFileAndReasonAndKeepsTheOutput)
{
    testsupport::TempDir dir;
    const auto out = dir / "book.txt";
    testsupport::writeFile(out, "old book\r\n");
    const std::string missing = (dir / "missing.txt").string();
    // The output file already exists; reading the input fails first, so the old book must be left
    // as it was.
    const ProcessRun r = Foliotext({"-o", out.string(), missing});
    EXPECT_EQ(r.status, 1);
    // The message names the file in quotes and ends with the system's description of the error.
    EXPECT_EQ(r.err, "foliotext: cannot read '" + missing + "': No such file or directory\n");
    EXPECT_EQ(testsupport::readFile(out), "old book\r\n");

    // A folder given as input also fails with status 1, and its reason appears in the message.
    const ProcessRun folder = Foliotext({dir.path().string()});
    EXPECT_EQ(folder.status, 1);
    EXPECT_NE(folder.err.find("Is a directory"), std::string::npos) << folder.err;
}

TEST(Foliotext, OutputFileIsReplacedWholeAndNothingElseIsLeft)
{
    testsupport::TempDir dir;
    const auto in = dir / "source.txt";
    const auto out = dir / "book.txt";
    testsupport::writeFile(in, Cp("Текст - раз\r\n"));
    // The old output is far longer than the new book, so any leftover tail would show up if the
    // file were overwritten in place instead of replaced whole.
    testsupport::writeFile(out, std::string(5000, 'x'));
    const ProcessRun r = Foliotext({in.string(), "-o", out.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(testsupport::readFile(out), Cp("   Текст — раз\r\n"));
    size_t entries = 0;
    // Only source.txt and book.txt may be present after the run.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 2u); // no temporary file stays behind

    // The parent folder does not exist, so the write must fail with status 1 and create nothing.
    const auto nowhere = dir / "no-such-folder" / "book.txt";
    const ProcessRun bad = Foliotext({in.string(), "-o", nowhere.string()});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err.rfind("foliotext: cannot write '" + nowhere.string() + "': ", 0), 0u) << bad.err;
    EXPECT_FALSE(std::filesystem::exists(nowhere));
}

TEST(Foliotext, OutputThroughAFifoADeviceOrALinkGoesToWhatItNames)
{
    testsupport::TempDir dir;
    const auto in = dir / "in.txt";
    testsupport::writeFile(in, "a\n");
    const std::string expected = " a\r\n";

    // A FIFO stays a FIFO and its reader gets the book.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::string fromFifo;
    // Opening a FIFO blocks until the other end is opened too, so the reader has to run on another
    // thread while the tool writes.
    std::thread reader([&] { fromFifo = testsupport::readFile(dir / "fifo"); });
    const ProcessRun fifo = Foliotext({in.string(), "-o", (dir / "fifo").string()});
    reader.join();
    EXPECT_EQ(fifo.status, 0) << fifo.err;
    EXPECT_EQ(fromFifo, expected);
    struct stat st {};
    // lstat does not follow links, so this checks the path itself is still a FIFO and was not
    // replaced by a regular file.
    ASSERT_EQ(lstat((dir / "fifo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    // A character device (a private null device) stays a device.
    if (mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        // Reached only when mknod succeeded, which usually needs privileges; without them the
        // device check is skipped.
        const ProcessRun device = Foliotext({in.string(), "-o", (dir / "null").string()});
        EXPECT_EQ(device.status, 0) << device.err;
        ASSERT_EQ(lstat((dir / "null").c_str(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
    }

    // A link stays a link; the file it points at is replaced.
    std::filesystem::create_directory(dir / "real");
    testsupport::writeFile(dir / "real" / "book.txt", "old");
    // The relative target is resolved from the link's own folder, so the link points at
    // real/book.txt.
    std::filesystem::create_symlink("real/book.txt", dir / "book.txt");
    const ProcessRun link = Foliotext({in.string(), "-o", (dir / "book.txt").string()});
    EXPECT_EQ(link.status, 0) << link.err;
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "book.txt"));
    EXPECT_EQ(testsupport::readFile(dir / "real" / "book.txt"), expected);
    // The target's folder must hold only the book, with no temporary file left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "real"), {}), 1);
}

TEST(Foliotext, TemporaryFilesOfKilledRunsAreRemovedAtTheNextWrite)
{
    testsupport::TempDir dir;
    // The child exits at once; once it has been reaped, its process id names a run that is surely
    // gone, and the leftover below is named after it.
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    // waitpid reaps the child, so the id no longer belongs even to a zombie.
    waitpid(gone, nullptr, 0);
    const auto leftover = dir / (".book.txt.tmp-" + std::to_string(gone) + "-Qw3rTy");
    testsupport::writeFile(leftover, std::string(1000, 'x'));
    testsupport::writeFile(dir / "in.txt", "a\n");
    const ProcessRun r = Foliotext({(dir / "in.txt").string(), "-o", (dir / "book.txt").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(std::filesystem::exists(leftover));
}

// Starts foliotext writing a large book and sends it a signal as soon as its temporary file
// appears. Returns whether the signal met the temporary file.
bool SignalWhileWriting(const testsupport::TempDir& dir, int signal)
{
    // The child sends its messages to /dev/null; its book goes to the -o file, so standard output
    // is left as it is.
    const std::string in = (dir / "big.txt").string(), out = (dir / "book.txt").string();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        execl(FOLIOTEXT_PATH, FOLIOTEXT_PATH, "--mode", "off", in.c_str(), "-o", out.c_str(), nullptr);
        // Reached only if exec fails; _exit leaves the forked copy of the test without running its
        // exit handlers.
        _exit(127);
    }
    bool met = false;
    // Polls the folder for a name beginning with ".book.txt." for a bounded number of rounds.
    for (int i = 0; i < 200000 && !met; ++i) {
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            if (e.path().filename().string().rfind(".book.txt.", 0) == 0) met = true;
        // WNOHANG reaps the child if it has already finished; the run then ended before its
        // temporary file was seen, and no signal is sent.
        if (waitpid(pid, nullptr, WNOHANG) == pid) return false;
    }
    // Sent even when polling ran out without a match, so the child is always stopped and reaped;
    // the result then is false.
    kill(pid, signal);
    waitpid(pid, nullptr, 0);
    return met;
}

TEST(Foliotext, InterruptedWhileWritingLeavesNoTemporaryFile)
{
    testsupport::TempDir dir;
    // 400000 long lines keep the tool writing long enough for its temporary file to be caught.
    testsupport::writeFile(dir / "big.txt", Repeat(kAscii + "\n", 400000));
    int met = 0;
    for (int round = 0; round < 6; ++round) {
        // Even rounds send SIGTERM and odd rounds SIGINT, three of each.
        const int signal = round % 2 ? SIGINT : SIGTERM;
        if (SignalWhileWriting(dir, signal)) ++met;
        // After every round, whether or not the signal met the temporary file, only the input and
        // the book may remain.
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
            const std::string name = e.path().filename().string();
            EXPECT_TRUE(name == "big.txt" || name == "book.txt") << name << " after signal " << signal;
        }
    }
    // At least one of the six rounds must have hit during writing, or the test shows nothing about
    // interrupted writes.
    EXPECT_GT(met, 0) << "no signal arrived while the book was being written";
}

TEST(Foliotext, OutOfMemoryIsReportedWithoutAnOutputFile)
{
#ifdef FOLIO_SANITIZED
    GTEST_SKIP() << "the address sanitizer's shadow memory does not fit under the address-space limit";
#endif
    testsupport::TempDir dir;
    const std::string out = (dir / "book.txt").string();
    // ulimit -v caps the shell's virtual memory in kilobytes and exec keeps that limit for the
    // tool; /dev/zero supplies endless input, so the tool runs out of memory.
    const std::string command = "ulimit -v 300000; exec " + Quote(FOLIOTEXT_PATH) + " /dev/zero -o " + Quote(out) +
                                " 2>" + Quote((dir / "err").string());
    const int raw = std::system(command.c_str());
    // A run killed by a signal fails here instead of being read as an exit code.
    ASSERT_TRUE(WIFEXITED(raw)) << "ended by a signal: " << raw;
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    EXPECT_EQ(testsupport::readFile(dir / "err"), "foliotext: out of memory\n");
    // Only the captured messages file may exist: no book and no temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1); // "err" alone
}

} // namespace

TEST(Foliotext, ReplacementTablesBeforeAndAfterTheEngine)
{
    testsupport::TempDir dir;
    // Before: "ё" becomes "е" and a line break before a small letter joins the lines; "$1" in
    // a value stays as it is. After: the engine's typographic dash becomes "--".
    const std::string before = Cp("expression\tvalue\nё\tе\n\\r\\n(?=[а-я])\t \nX\t$1\n");
    const std::string after = "expression\tvalue\n\x97\t--\n";
    testsupport::writeFile(dir / "before.tbl", before);
    testsupport::writeFile(dir / "after.tbl", after);
    // Traced: ё becomes е, the break before the small letter of the next word becomes a space, X
    // becomes $1 literally, the engine turns the spaced hyphen into its dash, and the after table
    // turns that into "--", giving "   Шел $1 дождь -- сильный".
    const std::string input = Cp("Шёл X\r\nдождь - сильный\r\n");

    const ProcessRun r = Foliotext({"--before", (dir / "before.tbl").string(), "--after",
                                    (dir / "after.tbl").string()},
                                   input);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, Cp("   Шел $1 дождь -- сильный\r\n"));
    // The tables are only read.
    EXPECT_EQ(testsupport::readFile(dir / "before.tbl"), before);
    EXPECT_EQ(testsupport::readFile(dir / "after.tbl"), after);
}

TEST(Foliotext, ABadExpressionEndsTheToolWithNoOutputFile)
{
    testsupport::TempDir dir;
    // The third row's expression has an unclosed parenthesis.
    testsupport::writeFile(dir / "bad.tbl", "expression\tvalue\r\na\tb\r\n(unclosed\tx\r\n");
    // For either table option, the run must end with status 1, a message quoting the bad
    // expression and its position, and no output file.
    for (const char* option : {"--before", "--after"}) {
        const ProcessRun r = Foliotext({option, (dir / "bad.tbl").string(), "-o", (dir / "out.txt").string()},
                                       "a line\r\n");
        EXPECT_EQ(r.status, 1) << option;
        EXPECT_NE(r.err.find("(unclosed"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("позиция"), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir / "out.txt")) << option;
    }
    // A missing table file also ends with status 1, and the message names that file.
    const ProcessRun missing = Foliotext({"--before", (dir / "none.tbl").string()}, "x\r\n");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("none.tbl"), std::string::npos) << missing.err;
}
