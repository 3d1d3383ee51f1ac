/*
 * Builds EPUB and FB2 books with BuildEbooks through the EbookBuilders fixture, which supplies
 * target, pf, SetCover, Build, Fb2 and Flag. The tests search the FB2 text, and the EPUB entries
 * unpacked with UnzipEntry and UnzipList, for exact fragments of metadata, text and tables of
 * contents. They also check that the book identifier is kept in the project's config across
 * rebuilds. Bad input and a write failing under a file-size limit must leave the earlier books,
 * the option flags and the job folder as they were. Further tests cover the switches that select
 * which books are built, ProcessProject building books after the zip, and the shipped genre
 * table's FB2 codes.
 */
#include "ebook/EbookBuilders.h"

#include "../pipeline/PipelineFixture.h"
#include "EbookProject.h"
#include "ebook/BookIdentifier.h"
#include "ebook/Fb2Genres.h"
#include "table/TxtTable.h"
#include "io/Error.h"
#include "io/FileIO.h"
#include "pipeline/ProcessProject.h"
#include "project/Projects.h"
#include "text/TextLines.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>

namespace {

using ebooktest::EbookBuilders;
using ebooktest::RunCommand;
using ebooktest::Quote;
using ebooktest::UnzipEntry;
using ebooktest::UnzipList;
using pipelinetest::Cp;

// Build returns the EbookBuilds: one note and one result per book.
TEST_F(EbookBuilders, Fb2CarriesTheMetadataAndTheTextAsWritten)
{
    // The JPEG cover must end up as the "cover" binary, referenced from the coverpage.
    SetCover(testsupport::readFile(ebooktest::DataDir() + "/cover.jpg"));
    const folio::EbookBuilds b = Build();
    // Two genres without a code, said once, one fallback code.
    EXPECT_EQ(b.note, "Жанрам «Неведомый жанр», «Ещё один» нет кода FB2 в fb2genres.tbl: в книге FB2 записан код "
                      "unrecognised.");
    const std::string fb2 = Fb2();
    // The fragments cover several rules. Text before the first heading becomes an untitled
    // section, and a part's epigraph becomes an untitled inner section. Each blank line becomes an
    // empty-line. A scene break becomes a subtitle. A two-line heading gives a title of two
    // paragraphs. Characters are escaped.
    for (const char* part : {
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
             "<genre>prose_classic</genre><genre>unrecognised</genre><author>",
             "<author><first-name>Л.</first-name><middle-name>Н.</middle-name><last-name>Толстой</last-name></author>",
             "<author><nickname>Козьма Прутков</nickname></author>",
             "<book-title>Анна Каренина</book-title>",
             "<annotation><p>Роман о семье &amp; любви в двух строках.</p><p>(c) shop.example.org</p></annotation>",
             "<coverpage><image l:href=\"#cover\"/></coverpage><lang>ru</lang>",
             "<sequence name=\"Русская классика\" number=\"12\"/>",
             "<epigraph><p>Все счастливые семьи похожи друг на друга.</p></epigraph>",
             "<section><p>Шапка библиотеки</p></section>",
             "<section><title><p>Часть первая</p></title><section><p>Эпиграф части</p></section>",
             "<section><title><p>I</p></title><p>Первый абзац &lt;с&gt; &amp; знаками.</p><empty-line/><empty-line/>"
             "<p>Второй абзац после двух пустых строк.</p><subtitle>* * *</subtitle><p>После разрыва.</p></section>",
             "<section><title><p>II</p><p>Путь домой</p></title><p>Текст второй главы.</p></section></section>",
             "<section><title><p>Часть вторая</p></title><section><title><p>III</p></title><p>Последний абзац.</p>",
             "<binary id=\"cover\" content-type=\"image/jpeg\">/9j/",
         })
        EXPECT_NE(fb2.find(part), std::string::npos) << part << "\n" << fb2;
}

TEST_F(EbookBuilders, EpubCarriesTheMetadataTheTextAndBothTablesOfContents)
{
    SetCover(testsupport::readFile(ebooktest::DataDir() + "/cover.png"));
    // The switches run {epub, fb2}, as the fb2-only call further down shows, so results[0] is the
    // EPUB.
    ASSERT_TRUE(Build().results[0].Built());
    const std::string epub = folio::EpubFile(target);
    // "mimetype" first and stored.
    const std::string bytes = testsupport::readFile(epub);
    // A ZIP local header is 30 bytes followed by the file name. Offset 30 is therefore the first
    // entry's name, and its stored content follows right after, with no extra field between them.
    EXPECT_EQ(bytes.substr(30, 28), "mimetypeapplication/epub+zip");
    // Byte 8 is the low byte of the first entry's compression method.
    EXPECT_EQ(bytes[8], 0); // compression method 0 (stored)
    EXPECT_EQ(UnzipList(epub).substr(0, 9), "mimetype\n");

    const std::string opf = UnzipEntry(epub, "OEBPS/content.opf");
    // The identifier is kept in the project config, section "ebook", key "uuid". Its 36 characters
    // are the usual text form of a UUID.
    const std::string uuid = pf.Config().ReadString("ebook", "uuid", "");
    ASSERT_EQ(uuid.size(), 36u);
    for (const std::string& part : {
             "<dc:identifier id=\"bookid\">urn:uuid:" + uuid + "</dc:identifier>",
             std::string("<dc:title>Анна Каренина</dc:title><dc:language>ru</dc:language>"),
             std::string("<dc:creator id=\"creator1\">Л. Н. Толстой</dc:creator>"),
             std::string("<meta refines=\"#creator1\" property=\"file-as\">Толстой, Л. Н.</meta>"),
             std::string("<dc:creator id=\"creator2\">Козьма Прутков</dc:creator>"),
             std::string("<dc:subject>Роман</dc:subject><dc:subject>Неведомый жанр</dc:subject>"),
             std::string("<dc:description>Роман о семье &amp; любви в двух строках.\n(c) shop.example.org</dc:description>"),
             std::string("<meta property=\"belongs-to-collection\" id=\"series\">Русская классика</meta>"),
             std::string("<meta refines=\"#series\" property=\"group-position\">12</meta>"),
             std::string("<meta name=\"calibre:series\" content=\"Русская классика\"/>"),
             std::string("<meta name=\"calibre:series_index\" content=\"12\"/>"),
             std::string("<item id=\"cover-image\" href=\"cover.png\" media-type=\"image/png\" properties=\"cover-image\"/>"),
         })
        EXPECT_NE(opf.find(part), std::string::npos) << part << "\n" << opf;

    const std::string nav = UnzipEntry(epub, "OEBPS/nav.xhtml");
    // The text before the first heading (text001.xhtml, s1) has no entry.
    EXPECT_NE(nav.find("<ol><li><a href=\"text002.xhtml#s2\">Часть первая</a><ol><li><a href=\"text002.xhtml#s3\">I</a>"
                       "</li><li><a href=\"text002.xhtml#s4\">II. Путь домой</a></li></ol></li><li><a "
                       "href=\"text003.xhtml#s5\">Часть вторая</a><ol><li><a href=\"text003.xhtml#s6\">III</a>"),
              std::string::npos)
        << nav;
    const std::string ncx = UnzipEntry(epub, "OEBPS/toc.ncx");
    EXPECT_NE(ncx.find("<meta name=\"dtb:uid\" content=\"urn:uuid:" + uuid + "\"/>"), std::string::npos) << ncx;
    EXPECT_NE(ncx.find("<navLabel><text>II. Путь домой</text></navLabel><content src=\"text002.xhtml#s4\"/>"),
              std::string::npos)
        << ncx;
    const std::string text = UnzipEntry(epub, "OEBPS/text002.xhtml");
    // Each blank line becomes a paragraph of class "empty" holding a no-break space.
    EXPECT_NE(text.find("<p>Первый абзац &lt;с&gt; &amp; знаками.</p><p class=\"empty\">\u00A0</p><p class=\"empty\">"
                        "\u00A0</p><p>Второй абзац"),
              std::string::npos)
        << text;
    // In the body, the two title lines of a heading are separated by <br/>.
    EXPECT_NE(text.find("<h2>II<br/>Путь домой</h2>"), std::string::npos) << text;
    const std::string title = UnzipEntry(epub, "OEBPS/title.xhtml");
    EXPECT_NE(title.find("<blockquote class=\"epigraph\" epub:type=\"epigraph\"><p>Все счастливые семьи"),
              std::string::npos)
        << title;
}

TEST_F(EbookBuilders, TheIdentifierStaysTheSameOnEveryRebuild)
{
    // results[1] is the FB2, which this test reads for the identifier.
    ASSERT_TRUE(Build().results[1].Built());
    const std::string uuid = pf.Config().ReadString("ebook", "uuid", "");
    EXPECT_EQ(uuid.size(), 36u);
    // Character 14 is the version digit of the UUID's text form, and '4' marks a version 4 UUID.
    EXPECT_EQ(uuid[14], '4');
    ASSERT_TRUE(Build().results[1].Built());
    // A rebuild reads the stored identifier back instead of making a new one.
    EXPECT_EQ(pf.Config().ReadString("ebook", "uuid", ""), uuid);
    EXPECT_NE(Fb2().find("<id>" + uuid + "</id>"), std::string::npos);
    // Another project gets another one.
    pipelinetest::ProgramFolder other;
    testsupport::writeFile(other.Project() + "project.cfg", "");
    // The other project has only an empty project.cfg, yet it gets its own value.
    EXPECT_NE(folio::ProjectBookUuid(other.Project()), uuid);
}

TEST_F(EbookBuilders, BadInputIsRefusedWithAMessageAndNoFileIsWrittenOrReplaced)
{
    // This marker stands in both book files beforehand; each must still hold it after the refused
    // build.
    const std::string old = "the books of the last good build";
    struct Bad {
        const char* name;
        std::function<void()> make;
        const char* message; // a part of it
    };
    // Each case breaks one input and gives a fragment the message of every result must contain.
    const Bad cases[] = {
        {"a cover that is neither JPEG nor PNG", [&] { SetCover("GIF89a..."); }, "не JPEG и не PNG"},
        {"a cover set but missing",
         [&] {
             pf.Config().WriteBool("options", "SImageSetCB", true);
             std::filesystem::remove(pf.Project() + "abc_kniga.jpg");
         },
         "не найдена"},
        {"a character outside cp1251", [&] { testsupport::writeFile(target.TextFile(), "   a\r\n   b\x98\r\n"); },
         "строка 2"},
        {"a control character", [&] { testsupport::writeFile(target.TextFile(), "   a\x01\r\n"); }, "строка 1"},
        {"an empty text", [&] { testsupport::writeFile(target.TextFile(), "\r\n   \r\n"); }, "Текст книги пуст"},
        {"no text file", [&] { std::filesystem::remove(target.TextFile()); }, "abc_kniga.txt"},
    };
    for (const Bad& c : cases) {
        // SetUp is called again so that each case starts from a fresh fixture, since all cases
        // share one test.
        SetUp();
        testsupport::writeFile(folio::EpubFile(target), old);
        testsupport::writeFile(folio::Fb2File(target), old);
        // Both flags are cleared before the build, so a true value afterwards could only have come
        // from the build.
        pf.Config().WriteBool("options", "SCreateEPUBCB", false);
        pf.Config().WriteBool("options", "SCreateFB2CB", false);
        c.make();
        const folio::EbookBuilds b = Build();
        // Both books are still reported, each with its own refusal.
        ASSERT_EQ(b.results.size(), 2u) << c.name;
        for (const auto& r : b.results) {
            EXPECT_FALSE(r.Built()) << c.name;
            EXPECT_NE(r.message.find(c.message), std::string::npos) << c.name << ": " << r.message;
        }
        EXPECT_EQ(testsupport::readFile(folio::EpubFile(target)), old) << c.name;
        EXPECT_EQ(testsupport::readFile(folio::Fb2File(target)), old) << c.name;
        EXPECT_FALSE(Flag("SCreateEPUBCB")) << c.name;
        EXPECT_FALSE(Flag("SCreateFB2CB")) << c.name;
        // Nothing else left in the job folder: no temporary file either.
        EXPECT_EQ(folio::ListFolderFiles(pf.Jobs()).size(), 2u) << c.name;
    }
}

// A disk that fills while a book is written: the build names the file and the cause, the
// old books stay, no temporary file is left.
TEST_F(EbookBuilders, AWriteFailingMidwayTellsWhyAndLeavesTheOldBooks)
{
    // Words of random letters: the books stay larger than the writer's buffer once deflated.
    std::mt19937 random(7);
    std::vector<std::string> lines;
    // 40 chapters of 200 lines of 80 characters, far more than the 16 KiB limit set below.
    for (int chapter = 1; chapter <= 40; ++chapter) {
        lines.push_back(Cp("     Глава " + std::to_string(chapter)));
        for (int p = 0; p < 200; ++p) {
            std::string line = "   ";
            for (int c = 0; c < 80; ++c)
                line += c % 7 == 6 ? ' ' : static_cast<char>(0xE0 + random() % 32); // cp1251 а..я
            lines.push_back(line);
        }
    }
    testsupport::writeFile(target.TextFile(), folio::JoinTextLines(lines));
    const std::string old = "the books of the last good build";
    testsupport::writeFile(folio::EpubFile(target), old);
    testsupport::writeFile(folio::Fb2File(target), old);

    // Files may grow to 16 KiB: each book fails part of the way in.
    struct rlimit saved {};
    // The current limits are saved so they can be restored after the build.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ by default ends the process. With it ignored, a write past the limit fails with
    // EFBIG instead.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered, which an unprivileged process may raise back later.
    small.rlim_cur = 16 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const folio::EbookBuilds b = Build();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    ASSERT_EQ(b.results.size(), 2u);
    for (const auto& r : b.results) {
        EXPECT_FALSE(r.Built()) << r.file;
        // The message names the file in quotes and gives the system's description of EFBIG.
        EXPECT_NE(r.message.find("Не удаётся записать файл \"" + r.file + "\""), std::string::npos) << r.message;
        EXPECT_NE(r.message.find(folio::DescribeErrno(EFBIG)), std::string::npos) << r.message;
    }
    EXPECT_EQ(testsupport::readFile(folio::EpubFile(target)), old);
    EXPECT_EQ(testsupport::readFile(folio::Fb2File(target)), old);
    EXPECT_FALSE(Flag("SCreateEPUBCB"));
    EXPECT_FALSE(Flag("SCreateFB2CB"));
    // Only the two marker files are left, as in the refused builds.
    EXPECT_EQ(folio::ListFolderFiles(pf.Jobs()).size(), 2u);

    // The same text builds whole when the disk has room, its books larger than the limit.
    const folio::EbookBuilds ok = Build();
    for (const auto& r : ok.results) EXPECT_TRUE(r.Built()) << r.message;
    // Both books exceed the earlier limit, so the failure above came from the limit and not from
    // the text.
    EXPECT_GT(std::filesystem::file_size(folio::EpubFile(target)), 16u * 1024);
    EXPECT_GT(std::filesystem::file_size(folio::Fb2File(target)), 16u * 1024);
}

TEST_F(EbookBuilders, OnlyTheBooksSwitchedOnAreBuilt)
{
    // With no switch on, nothing is built.
    EXPECT_TRUE(folio::BuildEbooks(target, {}, pf.Db(), "x").results.empty());
    // The switches are {epub, fb2}.
    const folio::EbookBuilds fb2Only = folio::BuildEbooks(target, {false, true}, pf.Db(), "x");
    ASSERT_EQ(fb2Only.results.size(), 1u);
    EXPECT_EQ(fb2Only.results[0].file, folio::Fb2File(target));
    EXPECT_FALSE(std::filesystem::exists(folio::EpubFile(target)));
    // The switches in the program folder's settings: missing is off.
    folio::IniFile settings(pf.Program() + "folioset.ini");
    // The settings file is new and has no keys, and a missing switch counts as off.
    EXPECT_FALSE(folio::ReadEbookSwitches(settings).Any());
    // The FB2 switch lives in section "outputs", key "fb2".
    settings.WriteBool("outputs", "fb2", true);
    EXPECT_FALSE(folio::ReadEbookSwitches(settings).epub);
    EXPECT_TRUE(folio::ReadEbookSwitches(settings).fb2);
}

TEST_F(EbookBuilders, TheWorkerBuildsThemAfterTheZipWithTheProjectsNameAsTitle)
{
    testsupport::writeFile(pf.Project() + "src.txt", Cp("     Глава 1\r\n     Текст главы.\r\n"));
    pf.Config().WriteString("files", "source", "src.txt");
    folio::WorkerProject project{1, pf.Project(), pf.Db(), "", pf.Jobs(), pf.Program(), false, "", both};
    // The worker makes the text file from src.txt, then the zip, then the books.
    const folio::ProjectOutcome r = folio::ProcessProject(project);
    ASSERT_EQ(r.status, folio::ProjectOutcome::Status::Processed);
    // The list is in build order: the project's text file, the zip, the EPUB, then the FB2.
    EXPECT_EQ(r.made, (std::vector<std::string>{pf.Project() + "abc_kniga.txt", pf.Jobs() + "abc_kniga.zip",
                                                pf.Jobs() + "abc_kniga.epub", pf.Jobs() + "abc_kniga.fb2"}));
    ASSERT_EQ(r.notes.size(), 1u);
    // The title "Война и мир" is not set anywhere in this test; the test name says it comes from
    // the project's name.
    EXPECT_NE(Fb2().find("<book-title>Война и мир</book-title>"), std::string::npos);
    EXPECT_NE(Fb2().find("<section><title><p>Глава 1</p></title><p>Текст главы.</p></section>"), std::string::npos)
        << Fb2();
}

} // namespace

namespace {

// The shipped table gives every shipped genre a code, and every code is one the schema knows.
TEST(Fb2Genres, TheShippedTableMapsEveryShippedGenreToACodeOfTheSchema)
{
    // The shipped data folder comes from the FOLIO_SHIPPED_DATA macro.
    const std::string db = std::string(FOLIO_SHIPPED_DATA) + "/db/";
    const std::string schema = testsupport::readFile(ebooktest::DataDir() + "/fb2-schema/FictionBookGenres.xsd");
    std::vector<std::string> names;
    folio::TVtTxtTable genres(db + "genres.tbl");
    // Every genre name in the gn_name column is read, and the table is released before mapping.
    genres.GetColumnValues("gn_name", names);
    genres.Release();
    // The count must exceed 5, so an empty or near-empty table cannot pass the checks below
    // trivially.
    ASSERT_GT(names.size(), 5u);
    const folio::Fb2Genres mapped = folio::MapFb2Genres(db, names);
    EXPECT_TRUE(mapped.unmapped.empty());
    // The schema lists each allowed code as an enumeration value, so each code must appear there
    // as value="...".
    for (const std::string& code : mapped.codes)
        EXPECT_NE(schema.find("value=\"" + code + "\""), std::string::npos) << code;
    // The fallback code used for unmapped genres must also be one the schema allows.
    EXPECT_NE(schema.find("value=\"" + std::string(folio::kFb2FallbackGenre) + "\""), std::string::npos);
    // Several genres may share a code; the book names it once.
    EXPECT_EQ(folio::MapFb2Genres(db, {Cp("Роман"), Cp("Повесть")}).codes, std::vector<std::string>{"prose_classic"});
}

} // namespace
