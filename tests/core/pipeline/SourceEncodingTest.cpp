// The viewer's first lines are decoded as processing decodes the whole file: the encoding is
// decided on every byte of the source, not on the lines shown.
#include "pipeline/SourceEncoding.h"
#include "pipeline/TextPipeline.h"

#include "TestFiles.h"
#include "text/Cp1251.h"

#include <gtest/gtest.h>

namespace {

std::string Lines(const std::string& line, int n)
{
    std::string text;
    for (int i = 0; i < n; ++i) text += line + "\r\n";
    return text;
}

TEST(SourceEncoding, PreviewAndProcessingDecideOnTheWholeFile)
{
    testsupport::TempDir dir;
    const std::string russian = "А. С. Пушкин. Евгений Онегин, роман в стихах.";
    struct Case {
        const char* what;
        std::string bytes;
        bool utf8;
    } cases[] = {
        // UTF-8 with one bad byte far below the lines the viewer shows.
        {"utf8 with a bad byte at the end", Lines(russian, 40) + "\xFF\r\n", true},
        // Plain ASCII on top, cp1251 below: the viewer's lines alone would look like anything.
        {"ascii head, cp1251 body", Lines("Chapter 1", 5) + folio::cp1251::FromUtf8(Lines(russian, 40)), false},
        // ASCII on top, UTF-8 below.
        {"ascii head, utf8 body", Lines("Chapter 1", 5) + Lines(russian, 40), true},
    };
    for (const Case& c : cases) {
        const auto file = dir / "s.txt";
        testsupport::writeFile(file, c.bytes);
        const folio::SourcePreview preview = folio::ReadSourcePreview(file.string(), 10);
        const folio::SourceText whole = folio::ReadSourceFile(file.string());
        EXPECT_EQ(preview.wasUtf8, c.utf8) << c.what;
        EXPECT_EQ(whole.wasUtf8, c.utf8) << c.what;
        ASSERT_EQ(preview.lines.size(), 10u) << c.what;
        for (size_t i = 0; i < preview.lines.size(); ++i) EXPECT_EQ(preview.lines[i], whole.lines[i]) << c.what << " line " << i;
    }
    // The bad byte is one "?" in a text read as UTF-8.
    testsupport::writeFile(dir / "s.txt", Lines(russian, 40) + "\xFF\r\n");
    EXPECT_EQ(folio::ReadSourceFile((dir / "s.txt").string()).lines.at(40), "?");
    EXPECT_EQ(folio::ReadSourceFile((dir / "s.txt").string()).lines.at(0), folio::cp1251::FromUtf8(russian));
}

} // namespace
