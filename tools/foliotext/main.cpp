// foliotext: the book-text engine without the window, for people and scripts.
#include "BookWriter.h"
#include "CommandLine.h"
#include "FileIo.h"
#include "StreamIo.h"

#include "io/Error.h"
#include "project/ReplacementRows.h"
#include "replace/ReplacementTable.h"
#include "text/Cp1251.h"
#include "text/DetectCp1251.h"
#include "text/FormatStream.h"
#include "text/FormatText.h"
#include "text/ParagraphMode.h"
#include "text/TextLines.h"
#include "text/Transliterate.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

// Exit codes: 0 done, 1 read or write failure, 2 bad command line.
constexpr int kOk = 0;
constexpr int kIoError = 1;
constexpr int kUsageError = 2;

void Message(const std::string& text) { std::fprintf(stderr, "foliotext: %s\n", text.c_str()); }

int UsageError(const std::string& text)
{
    Message(text);
    std::fputs("Try 'foliotext --help' for more information.\n", stderr);
    return kUsageError;
}

int PrintLine(const std::string& text)
{
    std::string reason;
    const std::string line = text + "\n";
    if (foliotext::WriteAll(STDOUT_FILENO, line.data(), line.size(), reason)) return kOk;
    Message("cannot write standard output: " + reason);
    return kIoError;
}

// Applies a replacement table's rows to the lines as the workbench does. The table file is
// only read, never written back.
void ApplyTable(const std::string& table, std::vector<std::string>& lines)
{
    const std::vector<folio::ReplacementRow> rows = folio::ReadReplacementRows(table);
    folio::ApplyReplacementRows(lines, rows, {}, table);
}

struct CollectedLines : folio::LineSink {
    void Line(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

} // namespace

int Run(int argc, char** argv)
{
    using namespace foliotext;
    const std::vector<std::string> args(argv + 1, argv + argc);
    const ParsedCommandLine parsed = ParseCommandLine(args);
    // Parse errors are usage errors with exit code 2.
    if (!parsed.error.empty()) return UsageError(parsed.error);
    const Options& o = parsed.options;

    std::string reason;
    if (o.help) {
        if (WriteAll(STDOUT_FILENO, kUsage, std::char_traits<char>::length(kUsage), reason)) return kOk;
        Message("cannot write standard output: " + reason);
        return kIoError;
    }
    // Transliteration works on the argument alone and reads no input. Under UTF-8 the argument is
    // converted to cp1251 first.
    if (o.translit) {
        const std::string text = o.utf8 ? folio::cp1251::FromUtf8(*o.translit) : *o.translit;
        return PrintLine(folio::TransliterateText(text));
    }

    // The input: a regular file (or standard input from one) streams a block at a time and is
    // read twice where the probe or the code-page test needs it; other inputs that must be
    // read twice, UTF-8 input and a table before the engine take the text whole.
    const std::string inputName = o.input ? "'" + *o.input + "'" : std::string("standard input");
    const auto cannotRead = [&](const std::string& why) {
        Message("cannot read " + inputName + ": " + why);
        return kIoError;
    };
    const int inputFd = o.input ? open(o.input->c_str(), O_RDONLY | O_CLOEXEC) : STDIN_FILENO;
    if (inputFd < 0) return cannotRead(std::strerror(errno));
    // Closes an opened input file on every return, but never standard input.
    struct InputCloser {
        int fd;
        ~InputCloser()
        {
            if (fd != STDIN_FILENO) close(fd);
        }
    } closer{inputFd};
    struct stat inputStat{};
    // A directory would fail only on its first read, so it is rejected here with EISDIR's message.
    if (fstat(inputFd, &inputStat) == 0 && S_ISDIR(inputStat.st_mode)) return cannotRead(std::strerror(EISDIR));

    // Two passes are needed for code-page detection, automatic recoding, Auto paragraph mode, or,
    // with no mode, indent probing together with sentence breaks.
    const bool readsTwice = o.detect || o.autoRecode || (o.mode && *o.mode == folio::ParagraphMode::Auto) ||
                            (!o.mode && o.format.ProbeIndents && o.format.SentenceBreaks);
    FdByteSource fdSource(inputFd);
    std::string input;
    std::unique_ptr<folio::MemoryByteSource> memorySource;
    // The whole input is read into memory when a before-table needs all lines, when UTF-8 must
    // become cp1251 before the engine, or when a pipe or terminal would have to be read twice.
    if (o.before || o.utf8 || (readsTwice && !fdSource.Seekable())) {
        if (!ReadFd(inputFd, input, reason)) return cannotRead(reason);
        if (o.utf8) input = folio::cp1251::FromUtf8(input);
        memorySource = std::make_unique<folio::MemoryByteSource>(input);
    }
    folio::ByteSource& source = memorySource ? static_cast<folio::ByteSource&>(*memorySource) : fdSource;

    folio::FormatOptions format = o.format;
    try {
        if (o.detect || o.autoRecode) {
            folio::Cp1251Detector detector;
            std::vector<char> block(1 << 16);
            // The detector reads the whole input. With detection alone, its verdict is printed and
            // nothing is formatted.
            for (size_t n; (n = source.Read(block.data(), block.size())) > 0;) detector.Add({block.data(), n});
            if (o.detect) return PrintLine(detector.IsCp1251() ? "cp1251" : "cp866");
            // After detection the source is rewound so the engine starts from the first byte. A
            // cp866 verdict turns recoding on.
            source.Rewind();
            if (!detector.IsCp1251()) format.RecodeCp866 = true;
        }
    } catch (const ReadFailure& e) {
        return cannotRead(e.what());
    }

    const auto formatStream = [&](folio::LineSink& sink) {
        return o.mode ? folio::FormatTextStreamInMode(source, *o.mode, format, sink)
                      : folio::FormatTextStream(source, format, sink);
    };
    bool manyIndents = false;
    std::function<bool(int, std::string&)> write;
    folio::FormatResult result;
    try {
        if (o.before) {
            // The table may join or split lines: it works on lines of its own.
            std::vector<std::string> lines = folio::SplitTextLines(input);
            // Swapping with an empty string frees the input's memory before the table and the
            // engine run.
            std::string().swap(input);
            ApplyTable(*o.before, lines);
            result = o.mode ? folio::FormatTextInMode(lines, *o.mode, format) : folio::FormatText(lines, format);
        } else if (o.after) {
            CollectedLines collected;
            result.ManyIndents = formatStream(collected);
            result.lines = std::move(collected.lines);
        }
        // Applies to the lines from either branch above.
        if (o.after) ApplyTable(*o.after, result.lines);
    } catch (const folio::Error& e) {
        Message(e.what());
        return kIoError;
    } catch (const ReadFailure& e) {
        return cannotRead(e.what());
    }
    // With a table, the finished lines are already in memory and are written whole. The flag is
    // copied because the writer does not set it.
    if (o.before || o.after) {
        manyIndents = result.ManyIndents;
        write = [&](int fd, std::string& why) { return WriteBookLines(fd, result.lines, o.utf8, why); };
    } else {
        // Straight from the engine to the output: the book is never whole in memory.
        write = [&](int fd, std::string& why) {
            try {
                FdLineSink sink(fd, o.utf8);
                manyIndents = formatStream(sink);
                sink.Flush();
                return true;
            } catch (const WriteFailure& e) {
                why = e.what();
                return false;
            }
        };
    }

    bool written = false;
    try {
        // A named output goes through the temporary and rename. Standard output is written as it
        // comes.
        written = o.output ? WriteFileAtomically(*o.output, write, reason) : write(STDOUT_FILENO, reason);
    } catch (const ReadFailure& e) {
        return cannotRead(e.what());
    }
    if (!written) {
        Message("cannot write " + (o.output ? "'" + *o.output + "'" : std::string("standard output")) + ": " +
                reason);
        return kIoError;
    }
    // The statistics line goes to standard error only after a successful write.
    if (o.stats) std::fprintf(stderr, "many-indents: %s\n", manyIndents ? "yes" : "no");
    return kOk;
}

int main(int argc, char** argv)
{
    // Installed before anything runs, so a temporary output file is removed on SIGINT, SIGTERM or
    // SIGHUP.
    foliotext::RemoveTemporaryOnSignals();
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        // Nothing was written: the output is made whole in a temporary file first.
        Message("out of memory");
        return kIoError;
    }
}
