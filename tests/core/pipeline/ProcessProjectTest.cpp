/*
 * Runs ProcessProject on a fixture project whose project.cfg holds only source and basename. It
 * then checks the written text, the recorded flags, and the outcome's status, made files and
 * failures. DefaultText builds the expected text by running FormatText directly with
 * post-processing on, then putting the fixture config.tbl's two header rows in front. Other tests
 * store options, swap or remove the source, or clear the project folder, to reach the defaults,
 * the option handling, UTF-8 detection and the drop and error paths.
 */
#include "pipeline/ProcessProject.h"

#include "PipelineFixture.h"
#include "io/Error.h"
#include "pipeline/OutputBuilders.h"
#include "text/FormatText.h"
#include "text/TextLines.h"

#include <gtest/gtest.h>

namespace {

using pipelinetest::Cp;
using Status = folio::ProjectOutcome::Status;

// A hard-wrapped source with a straight-quoted dialogue and a hyphen for a dash.
const char* const kSource = "     Он сказал: \"Да - пора\".\r\n"
                            "Ушел домой.\r\n"
                            "     Новый абзац.\r\n";

// The text file of kSource with the worker's defaults: paragraph mode "Выключить",
// post-processing on, the header lines in front.
std::string DefaultText()
{
    // Only PostProcess differs from the engine's defaults. The header rows go first because the
    // worker's text starts with them.
    folio::FormatOptions engine;
    engine.PostProcess = true;
    std::vector<std::string> expected{Cp("Шапка 1"), Cp("Шапка 2")};
    for (std::string& line : folio::FormatText(folio::SplitTextLines(Cp(kSource)), engine).lines)
        expected.push_back(std::move(line));
    // JoinTextLines gives the exact bytes that Text() is compared with.
    return folio::JoinTextLines(expected);
}

class ProcessProject : public ::testing::Test {
protected:
    pipelinetest::ProgramFolder pf;
    // Built from the fixture's folders. Later tests change projectFolder, ztxtMaker and buildZtxt
    // on this copy.
    folio::WorkerProject project{1, pf.Project(), pf.Db(), "", pf.Jobs(), pf.Program(), false, "", {}};

    void SetUp() override
    {
        testsupport::writeFile(pf.Project() + "src.txt", Cp(kSource));
        // Only what queueing writes: the source and the basename; every option is missing.
        testsupport::writeFile(pf.Project() + "project.cfg", "[files]\r\nsource=src.txt\r\nbasename=abc_x\r\n");
    }
    // The worker writes its text as the basename plus .txt in the project folder, here abc_x.txt.
    std::string Text() const { return testsupport::readFile(pf.Project() + "abc_x.txt"); }
    bool Flag(const char* key) const { return pf.Config().ReadBool("options", key, false); }
};

TEST_F(ProcessProject, MissingOptionsTakeTheWorkersDefaults)
{
    const folio::ProjectOutcome r = folio::ProcessProject(project);
    ASSERT_EQ(r.status, Status::Processed);

    EXPECT_EQ(Text(), DefaultText());
    EXPECT_TRUE(Flag("ProcessCB"));

    // PDB asked for by default but no converter configured; the ZIP is built.
    ASSERT_EQ(r.failures.size(), 1u);
    EXPECT_EQ(r.failures[0], folio::kNoConverterMessage);
    // made lists the text and then the archive in the jobs folder. The PDB was asked for but not
    // built, so it is absent.
    EXPECT_EQ(r.made, (std::vector<std::string>{pf.Project() + "abc_x.txt", pf.Jobs() + "abc_x.zip"}));
    EXPECT_FALSE(Flag("SCreatePDBCB"));
    EXPECT_TRUE(Flag("SCreateZIPCB"));
}

TEST_F(ProcessProject, StoredOptionsAreFollowedAndTheWorkerBuildsNoZtxt)
{
    folio::IniFile cfg = pf.Config();
    // Four options are stored as off and three as on, so every option read here comes from the
    // file rather than from a default.
    for (const char* off : {"AddHeaderCB", "VornProcessCB", "CreatePDBCB", "CreateZIPCB"}) cfg.WriteBool("options", off, false);
    cfg.WriteBool("options", "CreateWSLCB", true);
    cfg.WriteBool("options", "RAfterCB", true);
    cfg.WriteInteger("options", "AbzRadioGroup", 1);
    // A replacement after processing that only matches what the engine makes: the em dash.
    testsupport::writeFile(pf.Project() + "rafter.tbl", Cp("expression\tvalue\r\n—\t--\r\n"));
    // The converter only creates an empty file at $2, enough to show whether it ran.
    pf.Script("ztxt", "touch \"$2\"\n");
    project.ztxtMaker = "ztxt";

    const folio::ProjectOutcome r = folio::ProcessProject(project);
    ASSERT_TRUE(r.Complete());
    // CreateWSLCB is stored as on, yet no zTXT is made while buildZtxt is false.
    EXPECT_EQ(r.made, std::vector<std::string>{pf.Project() + "abc_x.txt"});
    EXPECT_EQ(Text().find(Cp("Шапка")), std::string::npos);
    // The rafter table rewrites the engine's em dash to --, so none may remain and the dialogue
    // shows the replacement.
    EXPECT_EQ(Text().find(Cp("—")), std::string::npos);
    EXPECT_NE(Text().find(Cp("Да -- пора")), std::string::npos) << Text();
    EXPECT_FALSE(std::filesystem::exists(pf.Project() + "abc_x.wsl"));
    EXPECT_FALSE(Flag("SCreateWSLCB"));

    // The console tool asks for the zTXT as well.
    project.buildZtxt = true;
    // With buildZtxt set, the same stored options now make the .wsl and set its flag.
    EXPECT_TRUE(folio::ProcessProject(project).Complete());
    EXPECT_TRUE(std::filesystem::exists(pf.Project() + "abc_x.wsl"));
    EXPECT_TRUE(Flag("SCreateWSLCB"));
}

TEST_F(ProcessProject, AnUnreadableSourceDropsTheProjectWithNothingWritten)
{
    std::filesystem::remove(pf.Project() + "src.txt");
    // Read first so the comparison below proves a dropped project writes no flag into its config.
    const std::string cfgBefore = testsupport::readFile(pf.Project() + "project.cfg");
    const folio::ProjectOutcome r = folio::ProcessProject(project);
    EXPECT_EQ(r.status, Status::NoSource);
    EXPECT_NE(r.reason.find("src.txt"), std::string::npos) << r.reason;
    EXPECT_TRUE(r.made.empty());
    EXPECT_FALSE(std::filesystem::exists(pf.Project() + "abc_x.txt"));
    EXPECT_EQ(testsupport::readFile(pf.Project() + "project.cfg"), cfgBefore);
}

TEST_F(ProcessProject, AProjectThatIsGoneIsDroppedUntouched)
{
    // An empty projectFolder counts as a project that is gone: Dropped, not NoSource.
    project.projectFolder.clear();
    const folio::ProjectOutcome r = folio::ProcessProject(project);
    EXPECT_EQ(r.status, Status::Dropped);
    EXPECT_FALSE(std::filesystem::exists(pf.Project() + "abc_x.txt"));
}

TEST_F(ProcessProject, AUtf8SourceIsRecodedNotTakenForCp866)
{
    // A UTF-8 byte order mark before the same source must give the identical text even though
    // RecodeCB is stored as on.
    testsupport::writeFile(pf.Project() + "src.txt", "\xEF\xBB\xBF" + std::string(kSource));
    pf.Config().WriteBool("options", "RecodeCB", true); // set earlier for some other source
    ASSERT_EQ(folio::ProcessProject(project).status, Status::Processed);
    EXPECT_EQ(Text(), DefaultText());
}

TEST_F(ProcessProject, ARejectedExpressionEndsTheProjectWithAnError)
{
    pf.Config().WriteBool("options", "RBeforeCB", true);
    // The unbalanced parenthesis is rejected. ProcessProject throws instead of returning an
    // outcome, and writes no text.
    testsupport::writeFile(pf.Project() + "rbefore.tbl", "expression\tvalue\r\n(unclosed\tx\r\n");
    EXPECT_THROW(folio::ProcessProject(project), folio::Error);
    EXPECT_FALSE(std::filesystem::exists(pf.Project() + "abc_x.txt"));
}

} // namespace
