/*
 * Checks folio::ZipStream by writing entries through it and reading the archive back with tools
 * that do not share its code. The first test mixes stored, whole-deflated and piecewise-streamed
 * entries on both sides of the streaming limit, and keeps each entry's bytes in expected/<index>.
 * Then unzip -t and a Python zipfile script check the CRCs, the contents, the compression methods,
 * and whether each entry carries a data descriptor. The second test expects folio::Error for calls
 * made out of order and for sizes a ZIP without 64-bit extensions cannot record.
 */
#include "ebook/ZipStream.h"

#include "EbookProject.h"
#include "io/Error.h"
#include "io/FileIO.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using ebooktest::Quote;
using ebooktest::RunCommand;

// The seeded mt19937 produces the same bytes on every run, so a failure can be repeated. Each char
// keeps the low byte of a 32-bit draw.
std::string RandomBytes(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(gen());
    return s;
}

// Repeating text with a counter, so it deflates well. resize cuts it to exactly n bytes, which may
// fall in the middle of a line or of a multibyte character.
std::string Repetitive(size_t n)
{
    std::string s;
    while (s.size() < n) s += "<p>Строка " + std::to_string(s.size() % 977) + " текста книги.</p>\n";
    s.resize(n);
    return s;
}

// Each entry written to an archive of its own file, then read back by Python's zipfile and
// by unzip, compared with what was written.
TEST(ZipStream, EveryKindOfEntryReadsBackAsWritten)
{
    testsupport::TempDir dir;
    // The limit here is 102,400 bytes.
    constexpr size_t limit = 100 * 1024; // small, so that streamed entries are cheap to make
    struct Case {
        std::string name, bytes;
        enum { Stored, Whole, Pieces } how;
    };
    // Sizes sit on both sides of 64 KiB and of the limit. at-limit is exactly 102,400 bytes.
    // over-limit-whole is 102,401 bytes handed over in one call. streamed is 319,545 bytes and
    // streamed-random is 204,807.
    std::vector<Case> cases = {
        {"mimetype", "application/epub+zip", Case::Stored},
        {"empty.txt", "", Case::Whole},
        {"empty-in-pieces.txt", "", Case::Pieces},
        {"small.xhtml", "<p>коротко</p>", Case::Whole},
        {"over-64k.xhtml", Repetitive(70 * 1024), Case::Whole},
        {"at-limit.xhtml", Repetitive(limit), Case::Pieces},
        {"over-limit-whole.xhtml", Repetitive(limit + 1), Case::Whole},
        {"streamed.xhtml", Repetitive(3 * limit + 12345), Case::Pieces},
        {"streamed-random.bin", RandomBytes(2 * limit + 7, 1), Case::Pieces},
        {"random-stored.jpg", RandomBytes(90 * 1024, 2), Case::Stored},
        {"random-deflated.bin", RandomBytes(80 * 1024, 3), Case::Whole},
    };
    // Three hundred more entries of i times 37 bytes (0 to 11,063) fill the central directory with
    // many records.
    for (int i = 0; i < 300; ++i) cases.push_back({"many/" + std::to_string(i) + ".txt", Repetitive(i * 37), Case::Whole});

    std::filesystem::create_directory(dir / "expected");
    {
        folio::AtomicFileWriter out(dir / "book.zip");
        folio::ZipStream zip([&out](std::string_view b) { out.Write(b); }, limit);
        for (size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            // Each entry's expected bytes are kept under its index. The script pairs that index
            // with the entry's position in infolist, so entries must come back in the order they
            // were written.
            testsupport::writeFile(dir / "expected" / std::to_string(i), c.bytes);
            switch (c.how) {
            case Case::Stored: zip.AddStored(c.name, c.bytes); break;
            case Case::Whole: zip.AddDeflated(c.name, c.bytes); break;
            case Case::Pieces:
                // Piece sizes run 1, 4, 13, 40, 121, 364, 1,093 and so on, because each step is
                // step * 3 % 50000 + 1.
                zip.Start(c.name);
                // Uneven pieces, one of them empty, as an XML writer hands them on.
                for (size_t at = 0, step = 1; at < c.bytes.size(); at += step, step = step * 3 % 50000 + 1)
                    zip.Write(std::string_view(c.bytes).substr(at, step));
                zip.Write("");
                zip.End();
                break;
            }
        }
        // Finish writes the closing records before Commit, and the block ends both objects before
        // the file is read back.
        zip.Finish();
        out.Commit();
    }
    const std::string zipPath = (dir / "book.zip").string();

    // unzip -t decompresses every entry and checks its CRC.
    const ebooktest::Run unzip = RunCommand("unzip -t " + Quote(zipPath));
    EXPECT_EQ(unzip.status, 0) << unzip.output;
    EXPECT_NE(unzip.output.find("No errors detected"), std::string::npos) << unzip.output;

    const std::string script = R"PY(
import sys, zipfile
path, expected = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(path) as z:
    bad = z.testzip()
    if bad: print("bad CRC", bad)
    for i, info in enumerate(z.infolist()):
        data = z.read(info)
        if data != open(f"{expected}/{i}", "rb").read(): print("differs", info.filename)
        print(info.filename, info.compress_type, "descriptor" if info.flag_bits & 8 else "sized")
)PY";
    testsupport::writeFile(dir / "check.py", script);
    const ebooktest::Run py =
        RunCommand("/usr/bin/python3 " + Quote((dir / "check.py").string()) + " " + Quote(zipPath) + " " +
                   Quote((dir / "expected").string()));
    ASSERT_EQ(py.status, 0) << py.output;
    std::string want;
    for (const Case& c : cases) {
        // Each expected line gives the name, the method as Python's zipfile reports it (0 stored,
        // 8 deflated) and "descriptor" when flag bit 3 is set. Only non-stored entries over the
        // limit expect a descriptor. So at-limit and empty-in-pieces expect sizes in the local
        // header, and over-limit-whole expects a descriptor even though it was given in one call.
        const bool streamed = c.how != Case::Stored && c.bytes.size() > limit;
        want += c.name + (c.how == Case::Stored ? " 0 " : " 8 ") + (streamed ? "descriptor" : "sized") + "\n";
    }
    EXPECT_EQ(py.output, want);

    // What EPUB readers look for at the very start: "mimetype", stored, no extra field.
    const std::string head = testsupport::readFile(zipPath).substr(0, 58);
    // A local file header has 30 fixed bytes before the name. A name length of 8 and an extra
    // length of 0 put the data at offset 38, and 20 bytes of data end at 58.
    EXPECT_EQ(head.substr(30, 8), "mimetype");
    EXPECT_EQ(head.substr(38, 20), "application/epub+zip");
    EXPECT_EQ(head[8], 0);  // method: stored
    EXPECT_EQ(head[28], 0); // extra field length
}

// AddStored or Finish while an entry is still open, and End when no entry is open, are each
// expected to throw.
TEST(ZipStream, WhatItCannotWriteIsRefused)
{
    std::string bytes;
    folio::ZipStream zip([&bytes](std::string_view b) { bytes.append(b); });
    zip.Start("a.xhtml");
    zip.Write("x");
    EXPECT_THROW(zip.AddStored("b", "y"), folio::Error);
    EXPECT_THROW(zip.Finish(), folio::Error);
    zip.End();
    EXPECT_THROW(zip.End(), folio::Error);
    // What a ZIP without its 64-bit extensions cannot say.
    EXPECT_THROW(zip.AddStored(std::string(70000, 'n'), "x"), folio::Error);
    // a.xhtml plus names 1 to 65,534 give the 65,535 entries mentioned below, so the refused long
    // name must have added nothing.
    for (int i = 1; i < 65535; ++i) zip.AddStored(std::to_string(i), "");
    zip.Finish(); // 65,535 entries: the most there can be
    folio::ZipStream more([](std::string_view) {});
    // Names 0 to 65,535 make 65,536 entries, one more than the 16-bit entry count of a ZIP without
    // 64-bit extensions can hold.
    for (int i = 0; i <= 65535; ++i) more.AddStored(std::to_string(i), "");
    EXPECT_THROW(more.Finish(), folio::Error);
}

} // namespace
