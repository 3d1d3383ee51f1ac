#include "pipeline/AttachSource.h"
#include "pipeline/WordConversion.h"

#include "PipelineFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Stands in for wordstrip: "-o<folder>/ <document>"; writes <folder>/<name>.txt from the
// document's bytes, and records its arguments.
const char* const kConverter = "printf '%s|' \"$@\" > \"$(dirname \"$0\")/wordstrip.args\"\n"
                               "folder=${1#-o}\nname=$(basename \"$2\")\n"
                               "cp \"$2\" \"$folder${name%.*}.txt\"\n";

TEST(WordConversion, RunsWordstripFromTheProgramFolderAndReplacesTheDocument)
{
    pipelinetest::ProgramFolder pf;
    pf.Script("wordstrip", kConverter);
    const std::string doc = pf.Source() + "/My Book.DOC";
    testsupport::writeFile(doc, "text of the book");
    const folio::WordConversion r = folio::ConvertWordDocument(pf.Program(), doc);
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(r.textFile, pf.Source() + "/My Book.txt");
    EXPECT_EQ(testsupport::readFile(r.textFile), "text of the book");
    EXPECT_FALSE(fs::exists(doc));
    EXPECT_EQ(testsupport::readFile(pf / "wordstrip.args"), "-o" + pf.Source() + "/|" + doc + "|");
}

TEST(WordConversion, NeverDeletesADocumentWhoseTextItDidNotMake)
{
    pipelinetest::ProgramFolder pf;
    const std::string doc = pf.Source() + "/book.doc";
    testsupport::writeFile(doc, "document");

    // No wordstrip at all.
    folio::WordConversion r = folio::ConvertWordDocument(pf.Program(), doc);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.reason.find("wordstrip"), std::string::npos);

    // A text file of that name that was there before.
    pf.Script("wordstrip", kConverter);
    testsupport::writeFile(pf.Source() + "/book.txt", "another text");
    r = folio::ConvertWordDocument(pf.Program(), doc);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.reason.find("book.txt"), std::string::npos);
    EXPECT_EQ(testsupport::readFile(pf.Source() + "/book.txt"), "another text");
    EXPECT_FALSE(fs::exists(pf / "wordstrip.args")); // not even started
    fs::remove(pf.Source() + "/book.txt");

    // A converter that writes nothing, and one that hangs (its partial text is removed).
    pf.Script("wordstrip", "exit 0\n");
    EXPECT_FALSE(folio::ConvertWordDocument(pf.Program(), doc).ok);
    pf.Script("wordstrip", "folder=${1#-o}\necho partial > \"${folder}book.txt\"\nexec sleep 300\n");
    folio::ChildWait wait;
    wait.bound = 300ms;
    r = folio::ConvertWordDocument(pf.Program(), doc, wait);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.reason.find("не завершился"), std::string::npos) << r.reason;
    EXPECT_FALSE(fs::exists(pf.Source() + "/book.txt"));

    EXPECT_EQ(testsupport::readFile(doc), "document");
}

TEST(AttachSource, MovesFromTheSourceFolderAndCopiesFromElsewhere)
{
    pipelinetest::ProgramFolder pf;
    testsupport::writeFile(pf.Source() + "/raw.txt", "raw");
    folio::AttachResult r = folio::AttachSource(pf.Program(), pf.Source(), pf.Project(), pf.Source() + "/raw.txt");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.entry, "raw.txt");
    EXPECT_FALSE(fs::exists(pf.Source() + "/raw.txt"));
    EXPECT_EQ(testsupport::readFile(pf.Project() + "raw.txt"), "raw");
    EXPECT_EQ(pf.Config().ReadString("files", "source", ""), "raw.txt");

    testsupport::TempDir elsewhere;
    testsupport::writeFile(elsewhere / "book.rtf", "{\\rtf1}");
    r = folio::AttachSource(pf.Program(), pf.Source(), pf.Project(), (elsewhere / "book.rtf").string());
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_TRUE(fs::exists(elsewhere / "book.rtf")); // the editor's file stays
    EXPECT_EQ(pf.Config().ReadString("files", "source", ""), "book.rtf");
}

TEST(AttachSource, AWordDocumentFromElsewhereIsConvertedAsACopy)
{
    pipelinetest::ProgramFolder pf;
    pf.Script("wordstrip", kConverter);
    testsupport::TempDir elsewhere;
    testsupport::writeFile(elsewhere / "novel.docx", "novel");
    const folio::AttachResult r =
        folio::AttachSource(pf.Program(), pf.Source(), pf.Project(), (elsewhere / "novel.docx").string());
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_TRUE(r.converted);
    EXPECT_EQ(r.entry, "novel.txt");
    EXPECT_EQ(testsupport::readFile(pf.Project() + "novel.txt"), "novel");
    EXPECT_FALSE(fs::exists(pf.Project() + "novel.docx"));
    EXPECT_EQ(testsupport::readFile(elsewhere / "novel.docx"), "novel");
}

TEST(AttachSource, FailuresChangeNothing)
{
    pipelinetest::ProgramFolder pf;
    // A vanished file.
    folio::AttachResult r = folio::AttachSource(pf.Program(), pf.Source(), pf.Project(), pf.Source() + "/gone.txt");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("gone.txt"), std::string::npos);

    // A file of that name already in the project folder is not replaced.
    testsupport::writeFile(pf.Project() + "dup.txt", "kept");
    testsupport::writeFile(pf.Source() + "/dup.txt", "new");
    r = folio::AttachSource(pf.Program(), pf.Source(), pf.Project(), pf.Source() + "/dup.txt");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(testsupport::readFile(pf.Project() + "dup.txt"), "kept");
    EXPECT_EQ(testsupport::readFile(pf.Source() + "/dup.txt"), "new");

    // A document the converter cannot handle.
    pf.Script("wordstrip", "exit 1\n");
    testsupport::writeFile(pf.Source() + "/bad.doc", "not a document");
    r = folio::AttachSource(pf.Program(), pf.Source(), pf.Project(), pf.Source() + "/bad.doc");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message.rfind(folio::kWordConversionFailedMessage, 0), 0u);
    EXPECT_TRUE(fs::exists(pf.Source() + "/bad.doc"));

    EXPECT_FALSE(pf.Config().ValueExists("files", "source"));
}

// Stands in for wordstrip's reading of its file arguments: "$NAME", "${NAME}", "%NAME%", "~",
// "\\" and the wildcards are its own syntax, so an argument holding them names another file.
const char* const kLiteralOnlyConverter =
    "case \"$1$2\" in *'$'*|*'%'*|*'~'*|*'*'*|*'?'*|*'\\'*) echo 'No file to be processed.' >&2; exit 1;; esac\n"
    "folder=${1#-o}\nname=$(basename \"$2\")\ncp \"$2\" \"$folder${name%.*}.txt\"\n";

TEST(WordConversion, ADocumentWhoseNameIsWordstripSyntaxIsConvertedAsItIsNamed)
{
    pipelinetest::ProgramFolder pf;
    pf.Script("wordstrip", kLiteralOnlyConverter);
    for (const std::string name : {"Книга $HOME ${USER}.doc", "100%PATH% ~ и * ?.docx", "back\\slash.doc", "plain.doc"}) {
        SCOPED_TRACE(name);
        const std::string doc = pf.Source() + "/" + name;
        testsupport::writeFile(doc, "text of " + name);
        const folio::WordConversion r = folio::ConvertWordDocument(pf.Program(), doc);
        ASSERT_TRUE(r.ok) << r.reason;
        EXPECT_EQ(r.textFile, folio::TextFileNameFor(doc));
        EXPECT_EQ(testsupport::readFile(r.textFile), "text of " + name);
        EXPECT_FALSE(fs::exists(doc));
    }
    // Nothing else is left in the source folder: no copy, no folder of the conversion.
    size_t left = 0;
    for (const auto& entry : fs::directory_iterator(pf.Source())) left += entry.path().extension() == ".txt" ? 0 : 1;
    EXPECT_EQ(left, 0u);
}

TEST(WordConversion, AFailingWordstripSaysWhyInItsOwnWords)
{
    pipelinetest::ProgramFolder pf;
    pf.Script("wordstrip", "echo 'Warning: Documents.Open method failed.' >&2\necho '[80040202] The office ended unexpectedly' >&2\nexit 1\n");
    testsupport::writeFile(pf.Source() + "/bad.doc", "not a document");
    const folio::WordConversion r = folio::ConvertWordDocument(pf.Program(), pf.Source() + "/bad.doc");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.reason.find("завершился с кодом 1"), std::string::npos) << r.reason;
    EXPECT_NE(r.reason.find("[80040202] The office ended unexpectedly"), std::string::npos) << r.reason;
}

TEST(WordConversion, AWarningOfWordstripIsTheReason)
{
    // A document it cannot convert costs wordstrip a warning, not its exit status.
    pipelinetest::ProgramFolder pf;
    pf.Script("wordstrip", "echo 'Warning: bad.doc: Documents.Open method failed.' >&2\n"
                           "echo '[8004020b] The file is neither a document nor text' >&2\nexit 0\n");
    testsupport::writeFile(pf.Source() + "/bad.doc", "not a document");
    const folio::WordConversion r = folio::ConvertWordDocument(pf.Program(), pf.Source() + "/bad.doc");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.reason, "wordstrip не создал текст bad.txt:\nWarning: bad.doc: Documents.Open method failed.\n"
                        "[8004020b] The file is neither a document nor text");
}

// What cannot be a source is refused before anything is read or moved: it would block the
// reader (a FIFO, a device, a socket) or fill the memory (a file above the bound).
TEST(AttachSource, RefusesWhatIsNotABoundedRegularFile)
{
    pipelinetest::ProgramFolder pf;
    const std::string fifo = pf.Source() + "/fifo.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string big = pf.Source() + "/big.txt";
    testsupport::writeFile(big, std::string(1024 * 1024 + 1, 'a'));
    const std::string name = pf.Source() + "/line\nbreak.txt";
    testsupport::writeFile(name, "text");
    struct Case {
        std::string file;
        const char* says;
    } cases[] = {
        {fifo, "канал"},
        {"/dev/zero", "не может быть источником"},
        {big, "слишком велик"},
        {name, "перевод строки"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const folio::AttachResult r =
            folio::AttachSource(pf.Program(), pf.Source(), pf.Project(), c.file, {}, 1024 * 1024);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
    }
    EXPECT_TRUE(fs::exists(fifo));
    EXPECT_TRUE(fs::exists(big));
    EXPECT_TRUE(fs::exists(name));
    EXPECT_FALSE(pf.Config().ValueExists("files", "source"));
    // At the bound itself it is taken.
    fs::resize_file(big, 1024 * 1024);
    EXPECT_TRUE(folio::AttachSource(pf.Program(), pf.Source(), pf.Project(), big, {}, 1024 * 1024).ok);
}

TEST(AttachSource, AConvertedTextAboveTheBoundIsNotTaken)
{
    pipelinetest::ProgramFolder pf;
    pf.Script("wordstrip", "folder=${1#-o}\nname=$(basename \"$2\")\nhead -c 2000000 /dev/zero > \"$folder${name%.*}.txt\"\n");
    testsupport::writeFile(pf.Source() + "/huge.doc", "document");
    const folio::AttachResult r =
        folio::AttachSource(pf.Program(), pf.Source(), pf.Project(), pf.Source() + "/huge.doc", {}, 1024 * 1024);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("слишком велик"), std::string::npos) << r.message;
    EXPECT_FALSE(pf.Config().ValueExists("files", "source"));
    EXPECT_FALSE(fs::exists(pf.Project() + "huge.txt"));
    EXPECT_TRUE(fs::exists(pf.Source() + "/huge.txt")); // the document's text is kept where it was made
}

} // namespace
