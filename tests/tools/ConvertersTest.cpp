// pdbmaker and ztxtmaker run as real processes on the edge cases of book texts; the books
// are read back with an independent reader and, where it is at hand, with pdbcheck.py.
#include "BookFiles.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <sys/wait.h>

namespace {

int Shell(const std::string& command)
{
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quote(const std::string& s)
{
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

struct Text {
    const char* name;
    std::string bytes;
};

// Letters with a ten-byte phrase repeated exactly 2048 bytes later (one more than a PalmDoc
// match can reach back) and one repeated 2047 bytes later (the farthest it can).
std::string RepeatsAtTheWindowEdge()
{
    std::mt19937 rng(11);
    std::string text;
    for (int i = 0; i < 4096; ++i) text += char('a' + rng() % 26);
    text.replace(100, 10, "0123456789");
    text.replace(100 + 2048, 10, "0123456789");
    text.replace(1000, 10, "ABCDEFGHIJ");
    text.replace(1000 + 2047, 10, "ABCDEFGHIJ");
    return text + text; // and again in the second record
}

// Words in a megabyte and more, so that the text crosses the converters' read pieces and
// ends in a short record of both formats.
std::string SeveralPieces()
{
    static const char* const words[] = {"\xF1\xEB\xEE\xE2\xEE", "word", "\xEA\xED\xE8\xE3\xE0", "and", "\x97", "\r\n   "};
    std::mt19937 rng(3);
    std::string text;
    while (text.size() < (1u << 20) + 8192 + 1) {
        text += words[rng() % 6];
        text += ' ';
    }
    text.resize((1u << 20) + 8192 + 1);
    return text;
}

std::vector<Text> EdgeCases()
{
    std::string high;
    for (int rep = 0; rep < 40; ++rep)
        for (int b = 0x80; b <= 0xFF; ++b) high += char(b);
    std::string mixed;
    std::mt19937 rng(7);
    for (int i = 0; i < 20000; ++i) mixed += char(rng() % 256);
    return {
        {"empty", ""},
        {"one byte", "x"},
        {"exactly one record", std::string(4096, 'a')},
        {"one record and one byte", std::string(4096, 'b') + "\xE9"},
        {"exactly one zTXT record", std::string(8192, 'c')},
        {"one zTXT record and one byte", std::string(8192, 'd') + '\0'},
        {"several read pieces", SeveralPieces()},
        {"bytes 0x80-0xFF", high},
        {"a long run of one byte", std::string(30000, '\xEE')},
        {"control bytes and escapes", std::string("\x01\x02\x08\x09\x00 @ \x7F\r\n", 12) + " A B"},
        {"random bytes", mixed},
        {"repeats 2048 and 2047 bytes apart", RepeatsAtTheWindowEdge()},
        {"Russian text", std::string("   \xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0! \x97 \xF1\xEA\xE0\xE7\xE0\xEB \xEE\xED.\r\n") + "   Second line, second line, second line.\r\n"},
    };
}

// Two books are the same but for the database's creation and modification dates.
std::string WithoutDates(std::string book)
{
    if (book.size() >= 44) book.replace(36, 8, 8, '\0');
    return book;
}

class Converters : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::string In(const Text& t) const
    {
        const std::string path = (dir / "in.txt").string();
        testsupport::writeFile(path, t.bytes);
        return path;
    }
    static void PdbCheck(const std::string& book, const std::string& expected)
    {
        if (std::string(FOLIO_PDBCHECK).empty()) return; // the independent reader above still ran
        EXPECT_EQ(Shell("python3 " + Quote(FOLIO_PDBCHECK) + " --strict " + Quote(book) + " --expect " + Quote(expected) +
                      " >/dev/null"),
                  0) << book;
    }
};

TEST_F(Converters, PdbmakerKeepsEveryTextExactly)
{
    for (const Text& t : EdgeCases()) {
        const std::string in = In(t), out = (dir / "out.pdb").string();
        ASSERT_EQ(Shell(Quote(PDBMAKER) + " " + Quote(in) + " " + Quote(out) + " 'Book'"), 0) << t.name;
        const bookfiles::Database db = bookfiles::ReadDatabase(testsupport::readFile(out));
        EXPECT_EQ(db.type + db.creator, "TEXtREAd");
        EXPECT_EQ(db.name, "Book");
        EXPECT_EQ(bookfiles::PalmDocText(db), t.bytes) << t.name;
        PdbCheck(out, in);
    }
}

TEST_F(Converters, ZtxtmakerKeepsEveryTextExactly)
{
    for (const Text& t : EdgeCases()) {
        const std::string in = In(t), out = (dir / "out.wsl").string();
        ASSERT_EQ(Shell(Quote(ZTXTMAKER) + " -o " + Quote(out) + " -t 'Book' " + Quote(in)), 0) << t.name;
        const bookfiles::Database db = bookfiles::ReadDatabase(testsupport::readFile(out));
        EXPECT_EQ(db.type + db.creator, "zTXTGPlm");
        EXPECT_EQ(bookfiles::ZtxtText(db), t.bytes) << t.name;
        PdbCheck(out, in);
    }
}

TEST_F(Converters, ALongTitleIsCutToTheNameFieldAndAUtf8TitleStoredAsCp1251)
{
    const std::string in = In({"t", "text"});
    const std::string pdb = (dir / "a.pdb").string(), wsl = (dir / "a.wsl").string();
    const std::string longTitle(40, 'T');
    ASSERT_EQ(Shell(Quote(PDBMAKER) + " " + Quote(in) + " " + Quote(pdb) + " " + Quote(longTitle)), 0);
    EXPECT_EQ(bookfiles::ReadDatabase(testsupport::readFile(pdb)).name, std::string(31, 'T'));
    ASSERT_EQ(Shell(Quote(ZTXTMAKER) + " -o " + Quote(wsl) + " -t 'Война и мир' " + Quote(in)), 0);
    EXPECT_EQ(bookfiles::ReadDatabase(testsupport::readFile(wsl)).name, "\xC2\xEE\xE9\xED\xE0 \xE8 \xEC\xE8\xF0");
    // A title with quotes and shell characters is just a title.
    ASSERT_EQ(Shell(Quote(PDBMAKER) + " " + Quote(in) + " " + Quote(pdb) + " " + Quote("\"; rm -rf ~")), 0);
    EXPECT_EQ(bookfiles::ReadDatabase(testsupport::readFile(pdb)).name, "\"; rm -rf ~");
}

TEST_F(Converters, BadInputFailsAndLeavesAnEarlierBookAlone)
{
    const std::string pdb = (dir / "old.pdb").string();
    testsupport::writeFile(pdb, "earlier book");
    EXPECT_EQ(Shell(Quote(PDBMAKER) + " " + Quote((dir / "missing.txt").string()) + " " + Quote(pdb) + " T 2>/dev/null"), 1);
    EXPECT_EQ(Shell(Quote(ZTXTMAKER) + " -o " + Quote(pdb) + " -t T " + Quote(dir.path().string()) + " 2>/dev/null"), 1);
    EXPECT_EQ(testsupport::readFile(pdb), "earlier book");
    EXPECT_EQ(Shell(Quote(PDBMAKER) + " only-one-argument 2>/dev/null"), 2);
    EXPECT_EQ(Shell(Quote(ZTXTMAKER) + " -t T in.txt 2>/dev/null"), 2); // no output named
    // An output folder that does not exist: no book, no temporary file anywhere.
    const std::string in = In({"t", "text"});
    EXPECT_EQ(Shell(Quote(PDBMAKER) + " " + Quote(in) + " " + Quote((dir / "no/such.pdb").string()) + " T 2>/dev/null"), 1);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2); // in.txt, old.pdb
    // The input named as the output, however spelt: refused, the text kept.
    const std::string same = (dir / "." / std::filesystem::path(in).filename()).string();
    EXPECT_EQ(Shell(Quote(PDBMAKER) + " " + Quote(in) + " " + Quote(same) + " T 2>/dev/null"), 1);
    EXPECT_EQ(Shell(Quote(ZTXTMAKER) + " -o " + Quote(same) + " -t T " + Quote(in) + " 2>/dev/null"), 1);
    EXPECT_EQ(testsupport::readFile(in), "text");
}

TEST_F(Converters, ABookFromAPipeIsTheBookFromItsFile)
{
    // A pipe's size shows only at its end, so the room left for the record list is wrong.
    for (const Text& t : {Text{"empty", ""}, Text{"one record", std::string(100, 'x')}, Text{"several pieces", SeveralPieces()}}) {
        const std::string in = In(t);
        const std::string pdb = (dir / "file.pdb").string(), piped = (dir / "piped.pdb").string();
        ASSERT_EQ(Shell(Quote(PDBMAKER) + " " + Quote(in) + " " + Quote(pdb) + " Book"), 0) << t.name;
        ASSERT_EQ(Shell("cat " + Quote(in) + " | " + Quote(PDBMAKER) + " /dev/stdin " + Quote(piped) + " Book"), 0) << t.name;
        EXPECT_EQ(WithoutDates(testsupport::readFile(piped)), WithoutDates(testsupport::readFile(pdb))) << t.name;
        PdbCheck(piped, in);
        const std::string wsl = (dir / "file.wsl").string(), pipedWsl = (dir / "piped.wsl").string();
        ASSERT_EQ(Shell(Quote(ZTXTMAKER) + " -o " + Quote(wsl) + " -t Book " + Quote(in)), 0) << t.name;
        ASSERT_EQ(Shell("cat " + Quote(in) + " | " + Quote(ZTXTMAKER) + " -o " + Quote(pipedWsl) + " -t Book /dev/stdin"), 0) << t.name;
        EXPECT_EQ(WithoutDates(testsupport::readFile(pipedWsl)), WithoutDates(testsupport::readFile(wsl))) << t.name;
        PdbCheck(pipedWsl, in);
    }
}

TEST_F(Converters, AWriteThatFailsMidwayLeavesTheEarlierBookAndNoTemporary)
{
    const std::string in = In({"several pieces", SeveralPieces()});
    const std::string pdb = (dir / "old.pdb").string(), wsl = (dir / "old.wsl").string();
    testsupport::writeFile(pdb, "earlier book");
    testsupport::writeFile(wsl, "earlier book");
    // Files of at most 64 KiB: the write past that fails (the signal it would raise ignored).
    const std::string err = (dir / "err.txt").string();
    const auto limited = [&](const std::string& command) {
        return Shell("bash -c " + Quote("trap '' XFSZ; ulimit -f 64; exec " + command) + " 2>" + Quote(err));
    };
    EXPECT_EQ(limited(Quote(PDBMAKER) + " " + Quote(in) + " " + Quote(pdb) + " Book"), 1);
    EXPECT_NE(testsupport::readFile(err).find("pdbmaker: cannot write " + pdb), std::string::npos) << testsupport::readFile(err);
    EXPECT_EQ(limited(Quote(ZTXTMAKER) + " -o " + Quote(wsl) + " -t Book " + Quote(in)), 1);
    EXPECT_NE(testsupport::readFile(err).find("ztxtmaker: cannot write " + wsl), std::string::npos) << testsupport::readFile(err);
    std::filesystem::remove(err);
    EXPECT_EQ(testsupport::readFile(pdb), "earlier book");
    EXPECT_EQ(testsupport::readFile(wsl), "earlier book");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3); // in.txt and the two books
}

TEST_F(Converters, AnOutputThatIsNotAnOrdinaryFileIsLeftAlone)
{
    // Renaming a book over a device or a pipe would put a file in its place.
    const std::string in = In({"t", "text"});
    const std::string fifo = (dir / "book.pdb").string();
    ASSERT_EQ(Shell("mkfifo " + Quote(fifo)), 0);
    EXPECT_EQ(Shell(Quote(PDBMAKER) + " " + Quote(in) + " " + Quote(fifo) + " T 2>/dev/null"), 1);
    EXPECT_EQ(Shell(Quote(ZTXTMAKER) + " -o " + Quote(fifo) + " -t T " + Quote(in) + " 2>/dev/null"), 1);
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2); // in.txt, the pipe
}

TEST_F(Converters, PdbmakerRefusesATextOfMoreRecordsThanTheRecordListHolds)
{
    // 65,535 records of text and record 0 are one more than a 16-bit count holds. The file
    // is sparse: refused before a byte of it is read.
    const std::string in = (dir / "huge.txt").string(), pdb = (dir / "huge.pdb").string();
    testsupport::writeFile(in, "");
    std::filesystem::resize_file(in, 65535ull * 4096);
    EXPECT_EQ(Shell(Quote(PDBMAKER) + " " + Quote(in) + " " + Quote(pdb) + " T 2>/dev/null"), 1);
    EXPECT_FALSE(std::filesystem::exists(pdb));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

} // namespace
