/*
 * Checks how a converter's configured command, its file paths and the title become an argument
 * vector, and how a program name is located. PdbConverterArguments puts text, PDB and title after
 * the split command. ZtxtConverterArguments puts -o before the output and -t before the title,
 * with the text last. ResolveProgram is tried against a temporary program folder, then a PATH
 * pointed at another temporary folder, then a folder set through SetInstalledProgramsFolder. The
 * test resets that folder and PATH at its end.
 */
#include "pipeline/ConverterCommand.h"
#include "settings/ProgramFolder.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace {

using Args = std::vector<std::string>;

TEST(ConverterCommand, PdbLineIsCommandTextPdbAndTitle)
{
    EXPECT_EQ(folio::PdbConverterArguments("C", "P/abc_kniga.txt", "J/abc_kniga.pdb", "Книга"),
              (Args{"C", "P/abc_kniga.txt", "J/abc_kniga.pdb", "Книга"}));
}

TEST(ConverterCommand, ZtxtLineIsCommandOutputTitleAndText)
{
    EXPECT_EQ(folio::ZtxtConverterArguments("C", "P/abc_kniga.wsl", "Книга", "P/abc_kniga.txt"),
              (Args{"C", "-o", "P/abc_kniga.wsl", "-t", "Книга", "P/abc_kniga.txt"}));
}

TEST(ConverterCommand, PathsAndTitlesStayWhatTheyAre)
{
    // Blanks, quotes and shell characters reach the converter unchanged, as separate arguments;
    // only the configured command is split.
    const std::string text = "/home/ed/My Books/Project 1/abc_x.txt";
    const std::string pdb = "/home/ed/My Books/jobs/FTP/abc_x.pdb";
    // The quoted command yields one element that still holds its blank, then --quiet. The quotes
    // inside the title survive because only the command string is split.
    EXPECT_EQ(folio::PdbConverterArguments("\"/opt/book tools/pdbmaker\" --quiet", text, pdb, "Say \"hi\""),
              (Args{"/opt/book tools/pdbmaker", "--quiet", text, pdb, "Say \"hi\""}));
    EXPECT_EQ(folio::ZtxtConverterArguments("ztxtmaker", "/a b/x.wsl", "\"; rm -rf ~", "/a b/x.txt"),
              (Args{"ztxtmaker", "-o", "/a b/x.wsl", "-t", "\"; rm -rf ~", "/a b/x.txt"}));
    // An empty command contributes no elements, so the vector starts with the text path. The empty
    // title still stays as its own, empty, third element.
    EXPECT_EQ(folio::PdbConverterArguments("", "t", "p", ""), (Args{"t", "p", ""}));
}

TEST(ConverterCommand, ProgramIsFoundBesideTheWorkbenchThenOnThePath)
{
    testsupport::TempDir dir;
    const std::string folder = dir.str();
    testsupport::writeFile(dir / "pdbmaker", "#!/bin/sh\n");
    ::chmod((dir / "pdbmaker").c_str(), 0755);
    EXPECT_EQ(folio::ResolveProgram("pdbmaker", folder), folder + "pdbmaker");
    // A relative path with a slash is joined to the program folder, with no PATH search.
    EXPECT_EQ(folio::ResolveProgram("tools/mk", folder), folder + "tools/mk");
    EXPECT_EQ(folio::ResolveProgram("/usr/bin/mk", folder), "/usr/bin/mk");
    // A name found nowhere still comes back joined to the program folder rather than empty.
    EXPECT_EQ(folio::ResolveProgram("no-such-program-here", folder), folder + "no-such-program-here");

    testsupport::TempDir bin;
    testsupport::writeFile(bin / "ztxtmaker", "#!/bin/sh\n");
    ::chmod((bin / "ztxtmaker").c_str(), 0755);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", ("/nonexistent:" + bin.path().string()).c_str(), 1);
    EXPECT_EQ(folio::ResolveProgram("ztxtmaker", folder), bin.path().string() + "/ztxtmaker");
    EXPECT_EQ(folio::ResolveProgram("pdbmaker", folder), folder + "pdbmaker"); // the program folder first

    // An installed program's companions, beside it, come before PATH.
    testsupport::TempDir installed;
    testsupport::writeFile(installed / "ztxtmaker", "#!/bin/sh\n");
    ::chmod((installed / "ztxtmaker").c_str(), 0755);
    folio::SetInstalledProgramsFolder(installed.path());
    EXPECT_EQ(folio::ResolveProgram("ztxtmaker", folder), installed.path().string() + "/ztxtmaker");
    // Clearing the installed folder and restoring PATH undoes process-wide state that later tests
    // in the same binary would otherwise inherit.
    folio::SetInstalledProgramsFolder({});
    ::setenv("PATH", oldPath.c_str(), 1);
}

} // namespace
