// The text stage as processing runs it: the source streamed through the engine into the text
// file, or taken whole when replacement tables are on, always the text file that the whole-text
// pipeline makes.
#include "pipeline/TextPipeline.h"

#include "PipelineFixture.h"
#include "io/Error.h"
#include "io/TemporaryFiles.h"
#include "text/Cp866.h"
#include "text/TextLines.h"
#include "text/Utf8Source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using pipelinetest::Cp;

// Indented paragraph starts that do not end a sentence (the automatic mode's probe stops and
// the second run has no sentence breaks), after long lines that sentence breaks split, with a
// dialogue dash and straight quotes.
const char* const kIndented = "Это была очень длинная строка, в ней \"много\" слов.\r\n"
                              "Потом пришла другая строка - и еще одна.\r\n"
                              "     Он сказал: \"Да - пора\", и ушел\r\n"
                              "     потом вернулся, сел\r\n"
                              "     и снова встал, и ушел...\r\n"
                              "     в лес, где было темно\r\n"
                              "     и тихо, и страшно\r\n"
                              "     совсем одному.\r\n";
// No indentation: the automatic mode keeps its first run.
const char* const kFlush = "Он сказал: \"Да - пора\". Ушел домой.\r\n"
                           "Потом пришел. И снова ушел.\r\n"
                           "\r\n"
                           "- Куда? - спросила она.\r\n";

std::string ToCp866(const std::string& cp1251)
{
    unsigned char back[256];
    for (int c = 0; c < 256; ++c) back[c] = static_cast<unsigned char>(c);
    for (int c = 255; c >= 0; --c) back[folio::Cp866ToCp1251Byte(static_cast<unsigned char>(c))] = static_cast<unsigned char>(c);
    std::string out = cp1251;
    for (char& c : out) c = static_cast<char>(back[static_cast<unsigned char>(c)]);
    return out;
}

// A UTF-8 book larger than a few of the stream's blocks, so that characters of two and three
// bytes fall across their ends.
std::string LargeUtf8()
{
    std::string text;
    for (int i = 0; text.size() < 700'000; ++i)
        text += "     Абзац " + std::to_string(i) + " — «ёлка»… и \"кавычки\" - тире.\r\nПродолжение строки.\r\n";
    return text;
}

struct Source {
    const char* what;
    std::string bytes;
    bool recode = false; // RecodeCB
};

std::vector<Source> Sources()
{
    std::string crOnly = Cp(kIndented);
    std::erase(crOnly, '\n');
    std::string unfinished = Cp(kFlush);
    unfinished.resize(unfinished.size() - 2);
    return {
        {"cp1251, indented paragraphs", Cp(kIndented)},
        {"cp1251, no indentation", Cp(kFlush)},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + std::string(kIndented)},
        {"UTF-8 over many blocks, RecodeCB left on", LargeUtf8(), true},
        {"cp866 with RecodeCB", ToCp866(Cp(kIndented)), true},
        {"no final line break", unfinished},
        {"CR-only line ends", crOnly},
        {"empty", ""},
    };
}

class TextStage : public ::testing::Test {
protected:
    pipelinetest::ProgramFolder pf;
    std::string source = pf.Project() + "src.txt";
    std::string textFile = pf.Project() + "abc_x.txt";

    void SetUp() override
    {
        // Tables that change what they meet before and after the engine.
        testsupport::writeFile(pf.Project() + "rbefore.tbl", Cp("expression\tvalue\r\nабзац\tчасть\r\n\\.\\.\\.\t…\r\n"));
        testsupport::writeFile(pf.Project() + "rafter.tbl", Cp("expression\tvalue\r\n—\t--\r\n^   \t>\r\n"));
    }

    // The text file as the whole-text pipeline makes it.
    std::string Expected(const std::string& bytes, const folio::ProcessingOptions& options) const
    {
        bool utf8 = false;
        const std::string text = folio::SourceBytesToCp1251(bytes, &utf8);
        return folio::JoinTextLines(
            folio::ProcessSourceLines(folio::SplitTextLines(text), options, pf.Project(), pf.Db(), utf8));
    }
};

TEST_F(TextStage, StreamedAndWholeTextPathsMakeTheWholeTextPipelinesFile)
{
    for (const Source& s : Sources()) {
        testsupport::writeFile(source, s.bytes);
        for (int mode : {0, 1, 2})
            for (int tables : {0, 1, 2, 3}) {
                SCOPED_TRACE(testing::Message() << s.what << ", mode " << mode << ", tables " << tables);
                folio::ProcessingOptions options;
                options.AbzRadioGroup = mode;
                options.RecodeCB = s.recode;
                options.RBeforeCB = tables & 1;
                options.RAfterCB = tables & 2;
                options.AddHeaderCB = mode != 1;
                options.PgAfterEmptyCB = mode == 2;
                folio::SourceStream stream(source);
                folio::WriteProcessedText(stream, options, pf.Project(), pf.Db(), textFile);
                const std::string made = testsupport::readFile(textFile), expected = Expected(s.bytes, options);
                // Compared whole; a difference is shown from where it starts.
                const auto at = std::mismatch(made.begin(), made.end(), expected.begin(), expected.end());
                EXPECT_TRUE(made == expected) << "made " << made.size() << " bytes, expected " << expected.size()
                                              << "; from byte " << (at.first - made.begin()) << ": "
                                              << testing::PrintToString(std::string(at.first, made.end()).substr(0, 200));
            }
    }
}

// The cases above mean something: the automatic mode's two outcomes, the encodings and the
// header show in the file.
TEST_F(TextStage, TheCasesShowTheirRules)
{
    const auto text = [&](const std::string& bytes, int mode, bool recode = false) {
        testsupport::writeFile(source, bytes);
        folio::ProcessingOptions options;
        options.AbzRadioGroup = mode;
        options.RecodeCB = recode;
        options.AddHeaderCB = false;
        folio::SourceStream stream(source);
        folio::WriteProcessedText(stream, options, pf.Project(), pf.Db(), textFile);
        return testsupport::readFile(textFile);
    };
    EXPECT_EQ(text(Cp(kIndented), 0), text(Cp(kIndented), 2));
    EXPECT_NE(text(Cp(kIndented), 0), text(Cp(kIndented), 1));
    EXPECT_EQ(text(Cp(kFlush), 0), text(Cp(kFlush), 1));
    EXPECT_NE(text(Cp(kFlush), 0), text(Cp(kFlush), 2));
    EXPECT_EQ(text(ToCp866(Cp(kIndented)), 2, true), text(Cp(kIndented), 2));
    EXPECT_EQ(text(kIndented, 2, true), text(Cp(kIndented), 2));
    EXPECT_NE(text(Cp(kIndented), 2).find(Cp("Он сказал")), std::string::npos);
    EXPECT_EQ(text("", 0), "");

    testsupport::writeFile(source, "");
    folio::SourceStream empty(source);
    folio::ProcessingOptions options;
    folio::WriteProcessedText(empty, options, pf.Project(), pf.Db(), textFile);
    EXPECT_EQ(testsupport::readFile(textFile), Cp("Шапка 1\r\nШапка 2\r\n"));
    folio::SourceStream none;
    folio::WriteProcessedText(none, options, pf.Project(), pf.Db(), textFile);
    EXPECT_EQ(testsupport::readFile(textFile), Cp("Шапка 1\r\nШапка 2\r\n"));
}

// A source that can no longer be read to its end (here: it grew past the bound after it was
// opened) leaves the earlier text file as it was and no temporary file.
TEST_F(TextStage, ASourceThatFailsHalfWayLeavesTheTextFileAlone)
{
    testsupport::writeFile(textFile, "earlier");
    for (bool tables : {false, true}) {
        SCOPED_TRACE(tables ? "tables" : "streamed");
        testsupport::writeFile(source, std::string(1000, 'a'));
        folio::SourceStream stream(source, 300'000);
        testsupport::writeFile(source, std::string(400'000, 'a'));
        folio::ProcessingOptions options;
        options.RAfterCB = tables;
        try {
            folio::WriteProcessedText(stream, options, pf.Project(), pf.Db(), textFile);
            ADD_FAILURE() << "no error";
        } catch (const folio::Error& e) {
            EXPECT_NE(std::string(e.what()).find("src.txt"), std::string::npos) << e.what();
        }
        EXPECT_TRUE(stream.ReadFailed());
        EXPECT_EQ(testsupport::readFile(textFile), "earlier");
        for (const auto& entry : std::filesystem::directory_iterator(pf.Project()))
            EXPECT_FALSE(folio::IsTemporaryFileName(entry.path().filename().string())) << entry.path();
    }
}

} // namespace
