/*
 * Exercises the builders that turn a project's text file into PDB, zTXT and ZIP outputs, each
 * recording success as a flag in the project's project.cfg. Converters are shell scripts the
 * fixture writes into the program folder. BuildPdb and BuildZtxt run them, optionally under a
 * ChildWait bound, and report a BuildResult with status, message and detail. BuildZip writes the
 * archive itself, and BuildOutputs combines the three. The archives are checked through libzip and
 * also through the external unzip and Python readers.
 */
#include "pipeline/OutputBuilders.h"

#include "PipelineFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <zip.h>

namespace {

using folio::BuildResult;
using namespace std::chrono_literals;

class OutputBuilders : public ::testing::Test {
protected:
    pipelinetest::ProgramFolder pf;
    // Every test builds for the basename abc_kniga. The target's TextFile, PdbFile, ZtxtFile and
    // ZipFile come from its folders and this basename.
    folio::OutputTarget target{pf.Project(), pf.Jobs(), pf.Program(), "abc_kniga"};

    // The text ends in CRLF, so the byte comparisons below show the bytes pass through unchanged,
    // line end included.
    void SetUp() override { testsupport::writeFile(target.TextFile(), "text\r\n"); }
    // A flag that was never written reads as false, so an absent key and a cleared one look the
    // same here.
    bool Flag(const char* key) const { return pf.Config().ReadBool("options", key, false); }
};

TEST_F(OutputBuilders, AConverterThatWritesItsBookSetsTheFlag)
{
    // Copies the input to the output: argument 1 the text, 2 the PDB, 3 the title.
    pf.Script("pdbstub", "cp \"$1\" \"$2\"\nprintf '%s' \"$3\" > \"$2.title\"\n");
    // The title carries Cyrillic and double quotes to show it reaches the script as one intact
    // argument.
    const BuildResult r = folio::BuildPdb(target, "pdbstub", "Книга \"1\"");
    ASSERT_TRUE(r.Built()) << r.FullMessage();
    EXPECT_EQ(testsupport::readFile(target.PdbFile()), "text\r\n");
    EXPECT_EQ(testsupport::readFile(target.PdbFile() + ".title"), "Книга \"1\"");
    EXPECT_TRUE(Flag("SCreatePDBCB"));
    EXPECT_FALSE(Flag("SCreateWSLCB"));
}

TEST_F(OutputBuilders, AFailingConverterSetsNoFlagAndSaysWhatFailed)
{
    struct Case {
        const char* name;
        const char* body;
        const char* says;
    } cases[] = {
        {"exit3", "cp \"$5\" \"$2\"\nexit 3\n", "завершился с кодом 3"}, // wrote something, but failed
        {"silent", "exit 0\n", "не создал файл"},                         // ended well, wrote nothing
    };
    // Each script fails in its own way, one by exit status after writing, the other by writing
    // nothing. Each must give Failed, its own message fragment, the output path, and no flag.
    for (const Case& c : cases) {
        pf.Script(c.name, c.body);
        // For zTXT the arguments are -o, output, -t, title and text, so in the scripts $2 is the
        // output and $5 the text.
        const BuildResult r = folio::BuildZtxt(target, c.name, "T");
        EXPECT_EQ(r.status, BuildResult::Status::Failed) << c.name;
        EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
        EXPECT_NE(r.message.find(target.ZtxtFile()), std::string::npos) << r.message;
        EXPECT_FALSE(Flag("SCreateWSLCB")) << c.name;
    }
}

TEST_F(OutputBuilders, AnOldBookIsNotTakenForANewOne)
{
    // A PDB from an earlier run must not count as this run's output. A converter that exits 0
    // without writing still fails, and the old bytes stay as they were.
    testsupport::writeFile(target.PdbFile(), "book of the last run");
    pf.Script("silent", "exit 0\n");
    EXPECT_EQ(folio::BuildPdb(target, "silent", "T").status, BuildResult::Status::Failed);
    EXPECT_FALSE(Flag("SCreatePDBCB"));
    EXPECT_EQ(testsupport::readFile(target.PdbFile()), "book of the last run");
}

TEST_F(OutputBuilders, AHangingConverterIsEndedWithAMessage)
{
    pf.Script("hang", "exec sleep 300\n");
    folio::ChildWait wait;
    // The 200 ms bound is far below the script's 300 s sleep, so the builder must end the child
    // itself. exec makes sleep the very process the builder started.
    wait.bound = 200ms;
    const BuildResult r = folio::BuildPdb(target, "hang", "T", wait);
    EXPECT_EQ(r.status, BuildResult::Status::Failed);
    EXPECT_NE(r.message.find("не завершился"), std::string::npos) << r.message;
    EXPECT_FALSE(Flag("SCreatePDBCB"));
}

TEST_F(OutputBuilders, MissingConverterOrBasenameGiveTheWorkbenchMessages)
{
    // An empty converter name gives kNoConverterMessage before anything is run.
    EXPECT_EQ(folio::BuildPdb(target, "", "T").message, folio::kNoConverterMessage);
    const BuildResult missing = folio::BuildPdb(target, "no-such-converter", "T");
    // A name that does not resolve to a program gives NotStarted with the shared message, while
    // detail names the program.
    EXPECT_EQ(missing.status, BuildResult::Status::NotStarted);
    EXPECT_EQ(missing.message, folio::kNotStartedMessage);
    EXPECT_NE(missing.detail.find("no-such-converter"), std::string::npos);
    // Written without chmod, the file exists but cannot be executed, which also counts as
    // NotStarted.
    testsupport::writeFile(pf / "plain", "#!/bin/sh\n"); // there, but not executable
    EXPECT_EQ(folio::BuildZtxt(target, "plain", "T").status, BuildResult::Status::NotStarted);

    folio::OutputTarget noBasename = target;
    noBasename.basename.clear();
    // Without a basename no output path can be formed, so zTXT and ZIP report kNoBasenameMessage
    // whatever the converter.
    EXPECT_EQ(folio::BuildZtxt(noBasename, "anything", "T").message, folio::kNoBasenameMessage);
    EXPECT_EQ(folio::BuildZip(noBasename).message, folio::kNoBasenameMessage);
    for (const char* flag : {"SCreatePDBCB", "SCreateWSLCB", "SCreateZIPCB"}) EXPECT_FALSE(Flag(flag));
}

// The entries of an archive: name, compression method, contents.
struct Entry {
    std::string name;
    int method;
    std::string bytes;
};

// Reads every entry of an archive through libzip. An archive that will not open yields an empty
// list, which the size assertions then catch.
std::vector<Entry> ReadZip(const std::string& file)
{
    std::vector<Entry> entries;
    int err = 0;
    zip_t* z = zip_open(file.c_str(), ZIP_RDONLY, &err);
    if (!z) return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
        // The buffer is sized from the entry's uncompressed size and filled by one zip_fread.
        std::string bytes(st.size, '\0');
        zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
        zip_fread(f, bytes.data(), st.size);
        zip_fclose(f);
        entries.push_back({st.name, st.comp_method, bytes});
    }
    // zip_discard closes the read-only archive without writing anything back.
    zip_discard(z);
    return entries;
}

TEST_F(OutputBuilders, ZipHoldsTheTextUnderItsBareNameAndReplacesItOnRebuild)
{
    ASSERT_TRUE(folio::BuildZip(target).Built());
    std::vector<Entry> entries = ReadZip(target.ZipFile());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "abc_kniga.txt");
    // Deflate is expected even for this six-byte text.
    EXPECT_EQ(entries[0].method, ZIP_CM_DEFLATE);
    EXPECT_EQ(entries[0].bytes, "text\r\n");
    EXPECT_TRUE(Flag("SCreateZIPCB"));

    // A larger text rebuilt over the existing archive still leaves a single entry with the new
    // bytes, so the entry is replaced, not added.
    testsupport::writeFile(target.TextFile(), std::string(5000, 'x') + "\r\n");
    ASSERT_TRUE(folio::BuildZip(target).Built());
    entries = ReadZip(target.ZipFile());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].bytes, std::string(5000, 'x') + "\r\n");
}

TEST_F(OutputBuilders, AZipThatCannotBeWrittenLeavesTheOldOneAndNoFlag)
{
    ASSERT_TRUE(folio::BuildZip(target).Built());
    const std::string before = testsupport::readFile(target.ZipFile());
    // The flag is cleared first, so a false reading afterwards shows the failed build did not set
    // it again.
    pf.Config().WriteBool("options", "SCreateZIPCB", false);
    // With the text removed the build fails. The message must name the missing text, and the
    // earlier archive must remain byte for byte.
    std::filesystem::remove(target.TextFile()); // nothing to archive
    const BuildResult r = folio::BuildZip(target);
    EXPECT_FALSE(r.Built());
    EXPECT_NE(r.message.find("abc_kniga.txt"), std::string::npos) << r.message;
    EXPECT_EQ(testsupport::readFile(target.ZipFile()), before);
    EXPECT_FALSE(Flag("SCreateZIPCB"));
}

// Other readers than our own library must take the archive: Info-ZIP's unzip tests every
// entry's CRC, Python's zipfile reads names, method, flags and bytes.
TEST_F(OutputBuilders, TheZipIsReadByOtherReaders)
{
    // The texts are an empty file, one short line, all 256 byte values, and 20000 cp1251 lines for
    // a sizeable compressed stream.
    std::string everyByte;
    for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
    std::string book;
    for (int i = 0; i < 20000; ++i) book += pipelinetest::Cp("   Строка книги номер ") + std::to_string(i % 977) + "\r\n";
    const std::string texts[] = {"", "text\r\n", everyByte, book};
    // The check tests the CRCs and expects the names from argv[3:], exactly once each. It also
    // expects deflate for the text's entry, flag bit 1 set and bit 2 clear (mask 6 equal to 2),
    // and bytes equal to the text file.
    const std::string check = pf.Program() + "check.py";
    testsupport::writeFile(check, "import sys, zipfile\n"
                                  "z = zipfile.ZipFile(sys.argv[1])\n"
                                  "assert z.testzip() is None\n"
                                  "names = [i.filename for i in z.infolist()]\n"
                                  "assert sorted(names) == sorted(sys.argv[3:]), names\n"
                                  "i = z.getinfo('abc_kniga.txt')\n"
                                  "assert i.compress_type == zipfile.ZIP_DEFLATED, i.compress_type\n"
                                  "assert i.flag_bits & 6 == 2, i.flag_bits\n"
                                  "assert z.read(i) == open(sys.argv[2], 'rb').read()\n");
    // unzip -tqq tests every entry quietly. Its output is discarded, so only the exit status
    // counts.
    const std::string unzip = "unzip -tqq " + target.ZipFile() + " >/dev/null 2>&1";
    const std::string python = "/usr/bin/python3 " + check + " " + target.ZipFile() + " " + target.TextFile();
    for (const std::string& text : texts) {
        // Removing the archive each round makes every text go into a new archive.
        std::filesystem::remove(target.ZipFile());
        testsupport::writeFile(target.TextFile(), text);
        ASSERT_TRUE(folio::BuildZip(target).Built()) << text.size();
        EXPECT_EQ(std::system(unzip.c_str()), 0) << text.size();
        EXPECT_EQ(std::system((python + " abc_kniga.txt").c_str()), 0) << text.size();
    }
    // An archive that holds other files keeps them; the text's entry is replaced.
    std::filesystem::remove(target.ZipFile());
    // Python writes an archive with cover.txt and a stale abc_kniga.txt. After the build both
    // names must appear once each, and the text's entry must hold the new bytes.
    const std::string other = "/usr/bin/python3 -c \"import zipfile; z = zipfile.ZipFile('" + target.ZipFile() +
                              "', 'w'); z.writestr('cover.txt', 'c'); z.writestr('abc_kniga.txt', 'old'); z.close()\"";
    ASSERT_EQ(std::system(other.c_str()), 0);
    ASSERT_TRUE(folio::BuildZip(target).Built());
    EXPECT_EQ(std::system(unzip.c_str()), 0);
    EXPECT_EQ(std::system((python + " abc_kniga.txt cover.txt").c_str()), 0);
}

// The converters run while the archive is compressed: a converter that waits for the
// archive to appear before it writes its book only succeeds when it is not waited for
// first. The results and the flags come in the order PDB, ZIP, zTXT.
TEST_F(OutputBuilders, ConvertersRunWhileTheArchiveIsMadeAndAreRecordedInOrder)
{
    const std::string zip = target.ZipFile();
    // Each converter polls up to 600 times at 50 ms, about 30 s, and exits 1 if the archive never
    // appears. If the PDB converter were waited for before the ZIP was built, it would fail.
    const std::string waitForZip = "i=0\nwhile [ ! -f '" + zip + "' ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n"
                                   "[ -f '" + zip + "' ] || exit 1\n";
    pf.Script("pdbwait", waitForZip + "cp \"$1\" \"$2\"\n");
    // As for BuildZtxt, $2 is the zTXT output and $5 the text.
    pf.Script("ztxtwait", waitForZip + "cp \"$5\" \"$2\"\n");
    folio::OutputRequest request;
    request.pdb = request.zip = request.ztxt = true;
    request.pdbMaker = "pdbwait";
    request.ztxtMaker = "ztxtwait";
    request.title = "T";
    const std::vector<BuildResult> results = folio::BuildOutputs(target, request);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].file, target.PdbFile());
    EXPECT_EQ(results[1].file, target.ZipFile());
    EXPECT_EQ(results[2].file, target.ZtxtFile());
    for (const BuildResult& r : results) EXPECT_TRUE(r.Built()) << r.FullMessage();
    EXPECT_EQ(testsupport::readFile(target.PdbFile()), "text\r\n");
    EXPECT_EQ(testsupport::readFile(target.ZtxtFile()), "text\r\n");

    const std::string config = testsupport::readFile(pf.Project() + "project.cfg");
    // The order comes from offsets in the raw config text. Only ztxt is checked against npos; a
    // missing earlier key would give npos, which cannot be less than a found offset, so the two
    // comparisons also prove the other flags exist.
    const size_t pdb = config.find("SCreatePDBCB=1"), zipFlag = config.find("SCreateZIPCB=1"),
                 ztxt = config.find("SCreateWSLCB=1");
    ASSERT_NE(ztxt, std::string::npos) << config;
    EXPECT_LT(pdb, zipFlag) << config;
    EXPECT_LT(zipFlag, ztxt) << config;
}

TEST_F(OutputBuilders, BuildOutputsReportsEachOutputAsItsOwnBuilderWould)
{
    struct Case {
        const char* name;
        bool pdb, zip, ztxt;
        const char* pdbMaker;
        std::string basename;
        // One status per output asked for, in PDB, ZIP, zTXT order. Outputs not asked for give no
        // result at all.
        std::vector<BuildResult::Status> statuses;
    } cases[] = {
        {"nothing asked", false, false, false, "", "abc_kniga", {}},
        {"no converter", true, true, false, "", "abc_kniga",
         {BuildResult::Status::NoConverter, BuildResult::Status::Built}},
        {"missing converter", true, false, true, "no-such-program", "abc_kniga",
         {BuildResult::Status::NotStarted, BuildResult::Status::NoConverter}},
        {"no basename", true, true, false, "no-such-program", "",
         {BuildResult::Status::NoBasename, BuildResult::Status::NoBasename}},
    };
    for (const Case& c : cases) {
        folio::OutputTarget t = target;
        t.basename = c.basename;
        folio::OutputRequest request;
        request.pdb = c.pdb;
        request.zip = c.zip;
        request.ztxt = c.ztxt;
        // ztxtMaker stays empty, so the zTXT in the third case reports NoConverter. In the last
        // case NoBasename comes before the missing PDB converter.
        request.pdbMaker = c.pdbMaker;
        std::vector<BuildResult::Status> statuses;
        for (const BuildResult& r : folio::BuildOutputs(t, request)) statuses.push_back(r.status);
        EXPECT_EQ(statuses, c.statuses) << c.name;
    }
}

} // namespace
