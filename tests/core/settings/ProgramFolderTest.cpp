/*
 * Tests for ResolveProgramFolder, which picks the program's data folder from a command-line
 * folder, from a folder beside the executable that holds folioset.ini, or from the user's data
 * folder, which it fills from the installed template. The Installed fixture builds a package
 * layout and a home folder under a temporary root. Most tests resolve against it one or more
 * times, change the user folder or the template between starts, and check the reported added list
 * and the files on disk. Snapshot records each entry's bytes and modification time, so a repeated
 * start can be shown to rewrite nothing. The last two tests cover taking the option out of the
 * arguments and finding companion programs.
 */
#include "settings/ProgramFolder.h"

#include "io/Error.h"
#include "io/FileIO.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <map>

namespace fs = std::filesystem;
using folio::ProgramFolderInputs;
using folio::ProgramFolderKind;
using folio::ResolveProgramFolder;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// An installed copy under <root>/usr: bin/folioset and the template share/folioset.
struct Installed {
    // Fields initialize in declaration order, so root must stay first: every path below is built
    // from it.
    TempDir root;
    fs::path prefix = root / "usr";
    fs::path executable = prefix / "bin" / "folioset";
    // The failure test expects a message naming opt/share/folioset for the executable
    // opt/bin/folioset, so the template is looked for at share/folioset under the executable's
    // grandparent.
    fs::path templ = prefix / "share" / "folioset";
    // Passed as HOME. With no usable XDG_DATA_HOME the user folder is home/.local/share/folioset,
    // as UserFolder returns.
    fs::path home = root / "home";

    Installed()
    {
        fs::create_directories(executable.parent_path());
        fs::create_directories(templ / "db");
        fs::create_directories(templ / "projects");
        // An empty folder with no files in it; the first-start test checks that such folders are
        // created even though no file in them is reported.
        fs::create_directories(templ / "jobs" / "FTP");
        fs::create_directories(home);
        writeFile(templ / "folioset.ini", "[folders]\r\ndb=db\r\n");
        writeFile(templ / "db" / "projects.tbl", "id_projects\tpj_name\tpj_folder\tpj_closed\r\n");
        fs::create_directories(templ / "source");
        writeFile(templ / "source" / "sample.txt", "sample\r\n");
        // An empty placeholder: the first-start test expects projects to exist in the user folder
        // but .keep itself to be neither copied nor listed in added.
        writeFile(templ / "projects" / ".keep", "");
        // Installed read-only, as a package installs it.
        for (const auto& e : fs::recursive_directory_iterator(templ))
            if (e.is_regular_file()) fs::permissions(e.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }

    ProgramFolderInputs Inputs() const { return {std::nullopt, executable, "", home.string()}; }
    fs::path UserFolder() const { return home / ".local" / "share" / "folioset"; }
};

// Every entry under a folder with its kind, bytes and modification time.
std::map<std::string, std::string> Snapshot(const fs::path& dir)
{
    std::map<std::string, std::string> result;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        // Folders record only "dir" and files record their bytes, so a file rewritten with other
        // contents changes its entry.
        std::string entry = e.is_directory() ? "dir" : readFile(e.path());
        // The modification time is appended, so a rewrite with the same bytes still shows up as a
        // difference, unless it happens within the clock's resolution.
        entry += "|" + std::to_string(fs::last_write_time(e.path()).time_since_epoch().count());
        // Keys are relative to dir, so two snapshots of the same folder compare entry by entry,
        // and std::map keeps them sorted whatever order the iterator walks in.
        result[e.path().lexically_relative(dir).string()] = entry;
    }
    return result;
}

} // namespace

// Each case changes one input and checks which rule won, with the expected folder, its kind,
// Path() with a trailing slash and the settings file path.
TEST(ProgramFolder, IsFoundInTheOrderCommandLineExecutableFolderUserFolder)
{
    Installed inst;
    const fs::path chosen = inst.root / "chosen";
    fs::create_directories(chosen);
    const fs::path buildTree = inst.root / "build" / "program";
    fs::create_directories(buildTree);
    // An empty folioset.ini is enough: the case beside the program expects this folder to be
    // chosen regardless of the file's contents.
    writeFile(buildTree / "folioset.ini", "");

    struct Case {
        const char* what;
        std::optional<fs::path> commandLine;
        fs::path executable;
        std::string xdg;
        fs::path expected;
        ProgramFolderKind kind;
    };
    const Case cases[] = {
        {"the command line wins over a settings file beside the program", chosen, buildTree / "folioset", "", chosen,
         ProgramFolderKind::CommandLine},
        {"a folder with folioset.ini beside the program", std::nullopt, buildTree / "folio", "", buildTree,
         ProgramFolderKind::BesideExecutable},
        {"an installed program: the user's data folder", std::nullopt, inst.executable, "", inst.UserFolder(),
         ProgramFolderKind::UserData},
        {"XDG_DATA_HOME moves the user's folder", std::nullopt, inst.executable, (inst.root / "data").string(),
         inst.root / "data" / "folioset", ProgramFolderKind::UserData},
        {"a relative XDG_DATA_HOME is ignored", std::nullopt, inst.executable, "data", inst.UserFolder(),
         ProgramFolderKind::UserData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // XDG_DATA_HOME is taken only when absolute: the value "data" in the last case falls back
        // to home/.local/share/folioset.
        const folio::ProgramFolder pf = ResolveProgramFolder({c.commandLine, c.executable, c.xdg, inst.home.string()});
        EXPECT_EQ(pf.folder, c.expected);
        EXPECT_EQ(pf.kind, c.kind);
        EXPECT_EQ(pf.Path(), c.expected.string() + "/");
        EXPECT_EQ(pf.SettingsFile(), c.expected / "folioset.ini");
    }
}

// The relative folder is resolved against the current directory at call time. The executable and
// the empty HOME are never consulted, because the command line wins.
TEST(ProgramFolder, ARelativeCommandLineFolderIsMadeAbsolute)
{
    TempDir dir;
    fs::create_directories(dir / "books");
    const fs::path before = fs::current_path();
    fs::current_path(dir.path());
    const folio::ProgramFolder pf = ResolveProgramFolder({fs::path("books"), "/nowhere/bin/folioset", "", ""});
    // Restores the working directory before checking, so later tests do not run inside the
    // temporary folder.
    fs::current_path(before);
    EXPECT_EQ(pf.folder, dir / "books");
}

TEST(ProgramFolder, FirstStartMakesTheUserFolderFromTheTemplate)
{
    Installed inst;
    // Precondition: nothing exists under home yet, so the resolver itself must create the whole
    // .local/share/folioset chain.
    ASSERT_FALSE(fs::exists(inst.home / ".local"));
    const folio::ProgramFolder pf = ResolveProgramFolder(inst.Inputs());

    ASSERT_EQ(pf.folder, inst.UserFolder());
    // Only regular files are listed, as relative paths with forward slashes. The folders and the
    // .keep placeholder are left out, which gives three entries.
    EXPECT_EQ(pf.added, (std::vector<std::string>{"db/projects.tbl", "folioset.ini", "source/sample.txt"}));
    EXPECT_EQ(readFile(pf.folder / "folioset.ini"), "[folders]\r\ndb=db\r\n");
    EXPECT_EQ(readFile(pf.folder / "db" / "projects.tbl"), readFile(inst.templ / "db" / "projects.tbl"));
    EXPECT_TRUE(fs::is_directory(pf.folder / "jobs" / "FTP"));
    EXPECT_TRUE(fs::is_directory(pf.folder / "projects"));
    EXPECT_FALSE(fs::exists(pf.folder / "projects" / ".keep"));
    // The editor can change what came from the read-only template; the settings, which hold
    // the FTP password, are his alone to read.
    EXPECT_EQ(fs::status(pf.folder / "folioset.ini").permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_NE(fs::status(pf.folder / "source" / "sample.txt").permissions() & fs::perms::owner_write, fs::perms::none);
    // No name containing ".copying" may remain anywhere in the user folder after a successful
    // start.
    for (const auto& e : fs::recursive_directory_iterator(pf.folder))
        EXPECT_EQ(e.path().string().find(".copying"), std::string::npos) << e.path();
}

TEST(ProgramFolder, ASecondStartChangesNothing)
{
    Installed inst;
    ResolveProgramFolder(inst.Inputs());
    const auto before = Snapshot(inst.UserFolder());
    const folio::ProgramFolder again = ResolveProgramFolder(inst.Inputs());
    EXPECT_TRUE(again.added.empty());
    // Comparing snapshots, modification times included, proves the second start rewrote no file,
    // not merely that the contents match.
    EXPECT_EQ(Snapshot(inst.UserFolder()), before);
}

TEST(ProgramFolder, LaterStartsAndUpgradesCopyOnlyWhatIsMissing)
{
    Installed inst;
    const fs::path user = inst.UserFolder();
    ResolveProgramFolder(inst.Inputs());

    // The editor works: changes the settings, adds a project, attaches the sample (it leaves
    // the source folder), deletes a table by mistake.
    writeFile(user / "folioset.ini", "[projects]\r\ncount=1\r\n");
    writeFile(user / "db" / "projects.tbl", "id_projects\tpj_name\tpj_folder\tpj_closed\r\n1\tBook\tProject1\t0\r\n");
    // The sample leaves source, so source/sample.txt is missing from the user folder just as a
    // deleted file would be.
    fs::rename(user / "source" / "sample.txt", user / "projects" / "sample.txt");
    fs::remove_all(user / "jobs");

    // An upgrade brings a new template and changes a shipped file.
    fs::create_directories(inst.templ / "templates");
    writeFile(inst.templ / "templates" / "bookform.html", "<html></html>\r\n");
    // The template was installed read-only; write permission is added first so the upgrade can
    // overwrite it.
    fs::permissions(inst.templ / "folioset.ini", fs::perms::owner_write, fs::perm_options::add);
    writeFile(inst.templ / "folioset.ini", "[folders]\r\ndb=tables\r\n");

    const folio::ProgramFolder pf = ResolveProgramFolder(inst.Inputs());
    // Of everything missing or changed, only the file new to the template is copied. The edited
    // settings and table stay as the editor left them, and the moved sample is not given again.
    EXPECT_EQ(pf.added, std::vector<std::string>{"templates/bookform.html"});
    EXPECT_EQ(readFile(user / "templates" / "bookform.html"), "<html></html>\r\n");
    EXPECT_EQ(readFile(user / "folioset.ini"), "[projects]\r\ncount=1\r\n");
    EXPECT_EQ(readFile(user / "db" / "projects.tbl"),
              "id_projects\tpj_name\tpj_folder\tpj_closed\r\n1\tBook\tProject1\t0\r\n");
    // A sample once given is not given again (adding projects by folder would take it anew).
    EXPECT_FALSE(fs::exists(user / "source" / "sample.txt"));
    // Folders are the layout, not data: they come back.
    EXPECT_TRUE(fs::is_directory(user / "jobs" / "FTP"));
}

TEST(ProgramFolder, ASampleTheEditorDeletedStaysGoneAfterAnUpgradeAddsATemplateFile)
{
    Installed inst;
    const fs::path user = inst.UserFolder();
    ResolveProgramFolder(inst.Inputs());
    fs::remove(user / "source" / "sample.txt");
    fs::create_directories(inst.templ / "templates");
    writeFile(inst.templ / "templates" / "bookform.html", "<html></html>\r\n");
    // Start 0 is the upgrade and adds the new template file. Starts 1 and 2 must add nothing and
    // must still not bring the deleted sample back.
    for (int start = 0; start < 3; ++start) { // the upgrade's start and the ones after it
        const folio::ProgramFolder pf = ResolveProgramFolder(inst.Inputs());
        EXPECT_EQ(pf.added, start == 0 ? std::vector<std::string>{"templates/bookform.html"} : std::vector<std::string>{})
            << start;
        EXPECT_FALSE(fs::exists(user / "source" / "sample.txt")) << start;
    }
    // Written once, the settings keep the owner's mode.
    folio::WriteFileAtomic(user / "folioset.ini", "[ftp]\r\npassword=secret\r\n");
    EXPECT_EQ(fs::status(user / "folioset.ini").permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST(ProgramFolder, AnExistingUserFolderKeepsTheEditorsFilesOnTheFirstStartToo)
{
    Installed inst;
    fs::create_directories(inst.UserFolder());
    writeFile(inst.UserFolder() / "folioset.ini", "mine");
    const folio::ProgramFolder pf = ResolveProgramFolder(inst.Inputs());
    EXPECT_EQ(readFile(pf.folder / "folioset.ini"), "mine");
    // The user folder already existed with its own folioset.ini: that file is kept and left out of
    // added, while the two other template files are still copied.
    EXPECT_EQ(pf.added, (std::vector<std::string>{"db/projects.tbl", "source/sample.txt"}));
}

TEST(ProgramFolder, FailuresSayWhatIsMissing)
{
    Installed inst;
    const fs::path noTemplate = inst.root / "opt" / "bin" / "folioset";
    struct Case {
        const char* what;
        ProgramFolderInputs inputs;
        const char* mentions;
    };
    // Each failure must throw folio::Error with a message naming the missing piece: the
    // command-line path, HOME, or the template folder derived from the executable.
    const Case cases[] = {
        {"a command-line folder that does not exist", {inst.root / "missing", inst.executable, "", inst.home.string()},
         "missing"},
        {"no home and no XDG_DATA_HOME", {std::nullopt, inst.executable, "", ""}, "HOME"},
        {"no template and no user folder", {std::nullopt, noTemplate, "", inst.home.string()}, "opt/share/folioset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            ResolveProgramFolder(c.inputs);
            ADD_FAILURE() << "no error";
        } catch (const folio::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
    // None of the failing calls may leave a user folder behind.
    EXPECT_FALSE(fs::exists(inst.UserFolder()));

    // Without a template an existing user folder is used as it is.
    fs::create_directories(inst.UserFolder());
    writeFile(inst.UserFolder() / "folioset.ini", "");
    // With no template but an existing user folder holding folioset.ini, the resolver returns that
    // folder instead of failing.
    EXPECT_EQ(ResolveProgramFolder({std::nullopt, noTemplate, "", inst.home.string()}).folder, inst.UserFolder());
}

TEST(ProgramFolder, TheOptionIsTakenOutOfTheArguments)
{
    struct Case {
        std::vector<std::string> args;
        std::optional<fs::path> folder;
        std::vector<std::string> rest;
    };
    // Both the two-argument and the "=" form are removed along with their value, and the other
    // arguments keep their order. Nothing after "--" is looked at, and args[0] is treated as the
    // program name, never as the option.
    const Case cases[] = {
        {{"folio", "--program-folder", "/d", "projects"}, fs::path("/d"), {"folio", "projects"}},
        {{"folio", "projects", "--program-folder=/d e"}, fs::path("/d e"), {"folio", "projects"}},
        {{"folio", "projects"}, std::nullopt, {"folio", "projects"}},
        {{"folio", "--", "--program-folder", "/d"}, std::nullopt, {"folio", "--", "--program-folder", "/d"}},
        {{"--program-folder", "x"}, std::nullopt, {"--program-folder", "x"}}, // the program's own name
    };
    for (Case c : cases) {
        std::vector<std::string> args = c.args;
        EXPECT_EQ(folio::TakeProgramFolderOption(args), c.folder);
        EXPECT_EQ(args, c.rest);
    }
    for (std::vector<std::string> bad : {std::vector<std::string>{"folio", "--program-folder"},
                                         std::vector<std::string>{"folio", "--program-folder="}}) {
        // A missing value or an empty one after "=" throws instead of returning an empty folder.
        EXPECT_THROW(folio::TakeProgramFolderOption(bad), folio::Error);
    }
}

// The given folders are searched in order before PATH. A file must be executable and a folder
// never counts. A name containing a path is checked as it stands, and a failed search returns an
// empty path.
TEST(ProgramFolder, CompanionProgramsAreFoundInTheGivenFoldersThenOnThePath)
{
    TempDir dir;
    auto makeProgram = [&](const fs::path& p, bool executable) {
        fs::create_directories(p.parent_path());
        writeFile(p, "#!/bin/sh\n");
        fs::permissions(p, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
    };
    const fs::path program = dir / "program", bin = dir / "bin", path1 = dir / "p1", path2 = dir / "p2";
    makeProgram(program / "wordstrip", true);
    makeProgram(bin / "wordstrip", true);
    makeProgram(bin / "pdbmaker", true);
    makeProgram(path1 / "ztxtmaker", false); // not executable: passed over
    makeProgram(path2 / "ztxtmaker", true);
    makeProgram(path2 / "pdbmaker", true);
    fs::create_directories(path1 / "folio"); // a folder of that name is no program
    // The empty entry between the two folders must be skipped, not treated as a folder.
    const std::string pathVariable = path1.string() + "::" + path2.string();
    const std::vector<fs::path> folders{program, bin};

    struct Case {
        std::string name;
        fs::path expected;
    };
    const Case cases[] = {
        {"wordstrip", program / "wordstrip"},
        {"pdbmaker", bin / "pdbmaker"},
        {"ztxtmaker", path2 / "ztxtmaker"},
        {"folio", {}},
        {"missing", {}},
        {"", {}},
        {(path2 / "pdbmaker").string(), path2 / "pdbmaker"},
        {(path1 / "ztxtmaker").string(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(folio::FindCompanionProgram(c.name, folders, pathVariable), c.expected);
    }
}
