// The streaming engine against the literal transcription of the rules and against the engine
// over a list of lines: on generated texts read in blocks of random sizes (so lines, CR LF
// pairs and look-aheads fall across block ends), and on the books of the benchmark corpus.
#include "ReferenceEngine.h"
#include "TextTestUtil.h"

#include "text/Cp1251.h"
#include "text/FormatStream.h"
#include "text/ParagraphMode.h"
#include "text/TextLines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace {

// Hands out the text in blocks of 1 to `maxBlock` bytes.
class BlockSource : public folio::ByteSource {
public:
    // Stores only a view, so the text must outlive the source. maxBlock must be at least 1 to be a
    // valid top of the distribution.
    BlockSource(std::string_view text, size_t maxBlock, unsigned seed)
        : text_(text), maxBlock_(maxBlock), rng_(seed)
    {
    }
    // Draws a size from 1 to maxBlock_ and cuts it to the capacity and to the bytes left,
    // returning 0 once the text is used up. Example: maxBlock 3, a draw of 3 and 2 bytes left
    // gives 2.
    size_t Read(char* buffer, size_t capacity) override
    {
        const size_t want = std::uniform_int_distribution<size_t>(1, maxBlock_)(rng_);
        const size_t n = std::min({want, capacity, text_.size() - position_});
        std::memcpy(buffer, text_.data() + position_, n);
        position_ += n;
        return n;
    }
    // Starts again from the first byte and counts the rewinds, which the test compares with the
    // probe rule.
    void Rewind() override
    {
        position_ = 0;
        ++rewinds;
    }
    int rewinds = 0;

private:
    std::string_view text_;
    size_t maxBlock_;
    size_t position_ = 0;
    std::mt19937 rng_;
};

// Keeps each emitted line as its own string, in the order the engine sends them.
struct CollectedLines : folio::LineSink {
    void Line(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

// The same bit layout as the agreement tests: bit values 1, 2, 4, 8 and 16 fill the five flags in
// declaration order.
folio::FormatOptions OptionsFromBits(int bits)
{
    return {bool(bits & 1), bool(bits & 2), bool(bits & 4), bool(bits & 8), bool(bits & 16)};
}

reference::Result Reference(const std::vector<std::string>& lines, const folio::FormatOptions& o)
{
    // The reference takes the flags as a plain list in the order AfterEmptyLine, RecodeCp866,
    // SentenceBreaks, ProbeIndents, PostProcess.
    return reference::FormatText(lines, {o.AfterEmptyLine, o.RecodeCp866, o.SentenceBreaks, o.ProbeIndents,
                                         o.PostProcess});
}

// The paragraph modes over the literal rules: the probe run, and the run without sentence
// breaks when it answers ManyIndents.
reference::Result ReferenceInMode(const std::vector<std::string>& lines, folio::ParagraphMode mode,
                                  folio::FormatOptions o)
{
    // The mode overrides two flags: Off turns sentence breaks off, On and Auto turn them on, and
    // only Auto probes indents.
    o.SentenceBreaks = mode != folio::ParagraphMode::Off;
    o.ProbeIndents = mode == folio::ParagraphMode::Auto;
    reference::Result r = Reference(lines, o);
    // Only Auto can run twice. If its probe answers ManyIndents, a second run without sentence
    // breaks or probing replaces the whole result.
    if (mode == folio::ParagraphMode::Auto && r.manyIndents) {
        o.SentenceBreaks = o.ProbeIndents = false;
        r = Reference(lines, o);
    }
    return r;
}

// Builds one raw text with mixed line ends. Three of the five break choices are CR LF, one is LF
// and one is a bare CR.
std::string GeneratedText(std::mt19937& rng)
{
    static const std::vector<std::string> pieces = {
        " ", " ", "  ", "\t", "-", "--", "\x97", "\"", "`", "\x93", "\x94", ".", "!", "?", ",", ";", ":",
        "\x85", "\xE0", "\xE1", "\xB8", "\xC0", "w", "W", "1", "\xA0", "\x01", "\xAE", "\xE5", "\xC4", "\xCD",
        "word", "\xF1\xEB\xEE\xE2\xEE", "long paragraph text here, long enough to join lines",
    };
    static const char* const breaks[] = {"\r\n", "\r\n", "\r\n", "\n", "\r"};
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::string text;
    const int lines = pick(0, 40);
    for (int l = 0; l < lines; ++l) {
        // One line in six is 0 to 2 spaces. The others get an optional indent and 0 to 14 pieces.
        if (pick(0, 5) == 0) text += std::string(pick(0, 2), ' ');
        else {
            if (pick(0, 3) == 0) text += pick(0, 1) ? " " : "\t";
            for (int i = pick(0, 14); i > 0; --i) text += pieces[pick(0, int(pieces.size()) - 1)];
        }
        // Every line except the last is followed by a break. The last one gets a break half the
        // time, so texts both with and without a final break occur.
        if (l + 1 < lines || pick(0, 1)) text += breaks[pick(0, 4)];
    }
    return text;
}

TEST(FormatStream, MatchesTheLiteralRulesInBlocksOfAnySize)
{
    std::mt19937 rng(20261212);
    for (int round = 0; round < 4000; ++round) {
        const std::string text = GeneratedText(rng);
        // The reference sees the text as split by SplitTextLines, while the stream engine reads
        // the raw bytes in blocks.
        const std::vector<std::string> lines = folio::SplitTextLines(text);
        const int bits = round % 32;
        const folio::FormatOptions o = OptionsFromBits(bits);
        const reference::Result ref = Reference(lines, o);
        // Every third round reads blocks of at most 3 bytes, so CR LF pairs and look-aheads fall
        // across block ends. The other rounds allow up to 4096 bytes (1 << 12). The round number
        // seeds the block sizes.
        BlockSource source(text, round % 3 == 0 ? 3 : 1 << 12, round);
        CollectedLines sink;
        const bool manyIndents = folio::FormatTextStream(source, o, sink);
        ASSERT_EQ(sink.lines, ref.lines) << "round " << round << " options " << bits << "\n"
                                         << texttest::Show(lines);
        ASSERT_EQ(manyIndents, ref.manyIndents) << "round " << round;
        // The text is read twice only for the probe.
        ASSERT_EQ(source.rewinds, o.ProbeIndents && o.SentenceBreaks ? 1 : 0) << "round " << round;

        // round % 3 gives modes 0, 1 and 2, so across the rounds each mode meets every option set.
        // The mode's own two flags override those bits.
        const auto mode = static_cast<folio::ParagraphMode>(round % 3);
        const reference::Result refMode = ReferenceInMode(lines, mode, o);
        // A fresh source is needed because the first one has been read to its end. Its blocks are
        // at most 7 bytes.
        BlockSource again(text, 7, round);
        CollectedLines inMode;
        ASSERT_EQ(folio::FormatTextStreamInMode(again, mode, o, inMode), refMode.manyIndents) << "round " << round;
        ASSERT_EQ(inMode.lines, refMode.lines) << "round " << round << " mode " << round % 3 << "\n"
                                               << texttest::Show(lines);
    }
}

TEST(FormatStream, LongLinesAndBlankTailsAcrossBlockEnds)
{
    // A line longer than the first block, a CR LF split by a block end, a last line of blanks.
    const std::string longLine(700000, 'a');
    // The cases: very long lines with a CR LF, a text ending in a bare CR, breaks only, a blank
    // last line without a break, and 300000 leading spaces and trailing tabs.
    const std::vector<std::string> texts = {
        "x" + longLine + " -- \"q\"\r\n" + longLine + ".\r\n\xE0\r\n   ",
        "first.\r",
        "\r\n\r\n",
        "\t \r\n \t",
        std::string(300000, ' ') + "- x\r\n" + std::string(300000, '\t'),
    };
    for (size_t t = 0; t < texts.size(); ++t) {
        const std::vector<std::string> lines = folio::SplitTextLines(texts[t]);
        // Bit values 4 (sentence breaks) and 16 (post-pass) alone and together, plus 28 (4 + 8 +
        // 16) and 0.
        for (int bits : {0, 4, 16, 20, 28}) {
            const folio::FormatOptions o = OptionsFromBits(bits);
            // Each text is read once in blocks of up to 1 MiB and once in blocks of up to 5 bytes,
            // both seeded with 1.
            for (size_t block : {size_t(1) << 20, size_t(5)}) {
                BlockSource source(texts[t], block, 1);
                CollectedLines sink;
                const bool manyIndents = folio::FormatTextStream(source, o, sink);
                const reference::Result ref = Reference(lines, o);
                EXPECT_EQ(sink.lines, ref.lines) << "text " << t << " options " << bits << " block " << block;
                EXPECT_EQ(manyIndents, ref.manyIndents);
            }
        }
    }
}

// The benchmark corpus: `FOLIO_BENCH_CORPUS`, else the folder the build was configured with.
std::filesystem::path Corpus()
{
    // When the environment variable is set it wins over the folder fixed at build time.
    if (const char* dir = std::getenv("FOLIO_BENCH_CORPUS")) return dir;
    return FOLIO_BENCH_CORPUS;
}

std::string ReadWhole(const std::filesystem::path& path)
{
    // Binary mode keeps the CR LF bytes. A file that cannot be opened gives an empty text, which
    // the size check in the test then rejects.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Gunzip(const std::filesystem::path& path)
{
    std::string text;
    // Decompresses through a gzip child process and reads its standard output. The path is wrapped
    // in single quotes for the shell. A failed popen gives an empty text.
    FILE* pipe = popen(("gzip -dc '" + path.string() + "'").c_str(), "r");
    if (!pipe) return text;
    char block[1 << 16];
    // Appends 64 KiB chunks until fread returns 0.
    for (size_t n; (n = std::fread(block, 1, sizeof block, pipe)) > 0;) text.append(block, n);
    pclose(pipe);
    return text;
}

TEST(FormatStream, CorpusBooksMatchTheLiteralRules)
{
    const std::filesystem::path dir = Corpus();
    // Skips rather than fails when the corpus is absent, judged by one of its files.
    if (!std::filesystem::exists(dir / "book-wrapped.txt")) GTEST_SKIP() << "no corpus in " << dir;
    std::vector<std::pair<std::string, std::string>> books;
    for (const char* name : {"book-wrapped.txt", "book-blank.txt", "book2-wrapped.txt", "book-cp866.txt"})
        books.emplace_back(name, ReadWhole(dir / name));
    // The sources: one paragraph per line, modern typography, UTF-8.
    for (const auto& entry : std::filesystem::directory_iterator(dir / "source"))
        if (entry.path().extension() == ".gz")
            books.emplace_back(entry.path().filename().string(), folio::cp1251::FromUtf8(Gunzip(entry.path())));
    // The four named books plus at least two compressed sources.
    ASSERT_GE(books.size(), 6u);
    for (const auto& [name, text] : books) {
        // Each book must be over 1,000,000 bytes, so every run reads through many 64 KiB blocks.
        ASSERT_GT(text.size(), 1000000u) << name;
        const std::vector<std::string> lines = folio::SplitTextLines(text);
        folio::FormatOptions o;
        // Only the cp866 book turns on recoding. Every other flag keeps its default value.
        o.RecodeCp866 = name == "book-cp866.txt";
        for (auto mode : {folio::ParagraphMode::Auto, folio::ParagraphMode::On, folio::ParagraphMode::Off}) {
            // The literal post-pass over the literal run without it: what the run with it gives
            // (a run in a mode is never a stopped probe).
            o.PostProcess = false;
            // The reference is computed once per mode with the post-pass off. The post iteration
            // then rewrites ref.lines in place, so false must come before true in the loop below.
            reference::Result ref = ReferenceInMode(lines, mode, o);
            for (bool post : {false, true}) {
                SCOPED_TRACE(name + " mode " + std::to_string(int(mode)) + " post " + std::to_string(post));
                o.PostProcess = post;
                if (post) ref.lines = reference::PostProcess(ref.lines);
                BlockSource source(text, 1 << 16, 3);
                CollectedLines sink;
                EXPECT_EQ(folio::FormatTextStreamInMode(source, mode, o, sink), ref.manyIndents);
                // Comparing sizes first stops on a mismatch without printing vectors of a million
                // lines. EXPECT_TRUE on == also avoids printing them.
                ASSERT_EQ(sink.lines.size(), ref.lines.size());
                EXPECT_TRUE(sink.lines == ref.lines);
                // The engine over a list of lines, in the same mode, must give the same lines as
                // the stream.
                EXPECT_TRUE(folio::FormatTextInMode(lines, mode, o).lines == ref.lines);
            }
        }
    }
}

} // namespace
