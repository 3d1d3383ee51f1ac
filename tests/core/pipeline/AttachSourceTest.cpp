#include "pipeline/AttachSource.h"
#include "pipeline/WordConversion.h"

#include "PipelineFixture.h"

#include <gtest/gtest.h>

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

} // namespace
