// The fused engine against the literal transcription of its rules, on generated texts that
// are dense in the characters the rules look at. Deterministic: a fixed seed.
#include "ReferenceEngine.h"
#include "TextTestUtil.h"

#include "text/FormatText.h"
#include "text/ParagraphFlush.h"
#include "text/PostProcess.h"
#include "text/QuotesAndDashes.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Builds random texts from a fixed list of pieces. Every draw comes from the one generator, so a
// seed always gives the same sequence of lines, and the order of calls decides every later value.
class TextGenerator {
public:
    explicit TextGenerator(unsigned seed) : rng_(seed) {}

    std::string Line()
    {
        // Each piece is equally likely, so a piece listed twice, such as the single space, is
        // drawn twice as often as the others.
        static const std::vector<std::string> pieces = {
            " ", " ", "  ", "\t", "-", "--", "\x97", "\"", "`", "\x93", "\x94", ".", "!", "?",
            ",", ";", ":", "\x85", "\xE0", "\xE1", "\xB8", "\xC0", "w", "W", "1", "\xA0", "\x01",
            "\xAE", "\xE5", "word", "\xF1\xEB\xEE\xE2\xEE", "long paragraph text here",
        };
        std::string line;
        // Pick includes both ends, so a line holds 0 to 14 pieces. With no pieces and no indent
        // the line is empty.
        const int length = Pick(0, 14);
        // About one line in four (Pick(0, 3) == 0) starts with a single space or tab before its
        // pieces.
        if (Pick(0, 3) == 0) line += Pick(0, 1) ? " " : "\t";
        for (int i = 0; i < length; ++i) line += pieces[Pick(0, static_cast<int>(pieces.size()) - 1)];
        return line;
    }

    std::vector<std::string> Lines()
    {
        // From 0 to 12 lines, so an empty input also occurs.
        std::vector<std::string> lines(Pick(0, 12));
        // One line in six is only blanks: 0, 1 or 2 spaces, which includes the empty string.
        for (auto& l : lines) l = Pick(0, 5) == 0 ? std::string(Pick(0, 2), ' ') : Line();
        return lines;
    }

    // A fresh distribution is made on each call, but it draws from the shared rng_, so the same
    // seed still gives the same values.
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

private:
    std::mt19937 rng_;
};

TEST(EngineAgreement, FormatTextMatchesTheLiteralRulesForEveryOptionSet)
{
    TextGenerator gen(20240611);
    // Taking round % 32 steps through all 32 combinations of the five option flags, so each set is
    // run 93 or 94 times in 3000 rounds.
    for (int round = 0; round < 3000; ++round) {
        const auto input = gen.Lines();
        const int bits = round % 32;
        // The five bits fill the flags in FormatOptions' declaration order. The reference gets the
        // same flags by name, so both engines run with one option set.
        const folio::FormatOptions o{bool(bits & 1), bool(bits & 2), bool(bits & 4), bool(bits & 8),
                                     bool(bits & 16)};
        const auto fast = folio::FormatText(input, o);
        const auto ref = reference::FormatText(
            input, {o.AfterEmptyLine, o.RecodeCp866, o.SentenceBreaks, o.ProbeIndents, o.PostProcess});
        // Stops at the first mismatch and prints the round, the option bits and the whole input,
        // so the failing round can be found again from the fixed seed.
        ASSERT_EQ(fast.lines, ref.lines) << "round " << round << " options " << bits << "\ninput:\n"
                                         << texttest::Show(input);
        ASSERT_EQ(fast.ManyIndents, ref.manyIndents) << "round " << round;
        // The view-based entry point must give exactly what FormatText gives, both the lines and
        // ManyIndents.
        const std::vector<std::string_view> views(input.begin(), input.end());
        const auto overViews = folio::FormatTextViews(views, o);
        ASSERT_EQ(overViews.lines, fast.lines) << "round " << round;
        ASSERT_EQ(overViews.ManyIndents, fast.ManyIndents) << "round " << round;
        // Without the post-pass, and when the reference's probe did not stop, the output line
        // count must equal the reference's flushes plus its blank lines.
        if (!o.PostProcess && !ref.probeStopped) {
            ASSERT_EQ(fast.lines.size(), ref.flushes + ref.blankLines) << "round " << round;
        }
    }
}

TEST(EngineAgreement, LongTextsMatchTheLiteralRules)
{
    // Long enough for the engine to forget the lines it has read, with lines that hold
    // line breaks and ellipses on the way.
    TextGenerator gen(4711);
    std::vector<std::string> input;
    // Adds generated blocks until there are at least 12000 elements. The last block can take the
    // count past that.
    while (input.size() < 12000) {
        auto part = gen.Lines();
        input.insert(input.end(), part.begin(), part.end());
        // About one block in 51 is followed by an element that has CR, CR LF and LF inside it, so
        // one element holds several line breaks.
        if (gen.Pick(0, 50) == 0) input.push_back("a\rb\r\n\x85" "c\n");
    }
    std::string manyBreaks;
    // Builds one string of 9000 lines. Every seventh line (i % 7 == 0) is indented and ends in CR
    // LF. The string is inserted as a single element at index 100, which exists because the loop
    // above made at least 12000 elements.
    for (int i = 0; i < 9000; ++i) manyBreaks += i % 7 ? "word word\n" : " Indented.\r\n";
    input.insert(input.begin() + 100, manyBreaks);
    // A fixed sample of option sets, from 0 (no flags) to 31 (all five). For example, 21 is 16 + 4
    // + 1.
    for (int bits : {0, 2, 4, 5, 16, 21, 31}) {
        const folio::FormatOptions o{bool(bits & 1), bool(bits & 2), bool(bits & 4), bool(bits & 8),
                                     bool(bits & 16)};
        const auto fast = folio::FormatText(input, o);
        const auto ref = reference::FormatText(
            input, {o.AfterEmptyLine, o.RecodeCp866, o.SentenceBreaks, o.ProbeIndents, o.PostProcess});
        // EXPECT rather than ASSERT, so every option set is still checked after one fails.
        EXPECT_EQ(fast.lines, ref.lines) << "options " << bits;
        EXPECT_EQ(fast.ManyIndents, ref.manyIndents) << "options " << bits;
    }
}

TEST(EngineAgreement, PassesMatchTheLiteralRules)
{
    TextGenerator gen(7);
    for (int round = 0; round < 5000; ++round) {
        const std::string text = gen.Line();
        // The flush pass receives the line with one space put in front. The quote and dash passes
        // receive the bare line.
        const std::string buffer = " " + text;
        ASSERT_EQ(folio::FlushParagraph(buffer), reference::Flush(buffer)) << round;
        ASSERT_EQ(folio::ConvertQuotes(text), reference::ConvertQuotes(text)) << round;
        ASSERT_EQ(folio::ConvertDashes(text), reference::ConvertDashes(text)) << round;
    }
    for (int round = 0; round < 3000; ++round) {
        auto lines = gen.Lines();
        // Empty line lists are skipped, so the post-passes are only compared on one or more lines.
        if (lines.empty()) continue;
        ASSERT_EQ(folio::PostProcessLines(lines), reference::PostProcess(lines))
            << round << "\n" << texttest::Show(lines);
    }
}

} // namespace
