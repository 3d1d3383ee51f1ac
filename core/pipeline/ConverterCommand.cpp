/*
 * Builds converter argument vectors by splitting the configured command with
 * SplitWindowsCommandLine and appending paths and title as entries of their own. ResolveProgram
 * turns the split program name into the path that RunningChild will start.
 */
#include "pipeline/ConverterCommand.h"

#include "pipeline/WindowsCommandLine.h"
#include "settings/ProgramFolder.h"

#include <cstdlib>
#include <filesystem>

namespace folio {

std::vector<std::string> PdbConverterArguments(std::string_view pdbMaker, const std::string& textFile,
                                               const std::string& pdbFile, const std::string& title)
{
    std::vector<std::string> args = SplitWindowsCommandLine(pdbMaker);
    args.push_back(textFile);
    args.push_back(pdbFile);
    args.push_back(title);
    return args;
}

std::vector<std::string> ZtxtConverterArguments(std::string_view ztxtMaker, const std::string& ztxtFile,
                                                const std::string& title, const std::string& textFile)
{
    std::vector<std::string> args = SplitWindowsCommandLine(ztxtMaker);
    args.push_back("-o");
    args.push_back(ztxtFile);
    args.push_back("-t");
    args.push_back(title);
    args.push_back(textFile);
    return args;
}

std::string ResolveProgram(const std::string& program, const std::string& programFolder)
{
    // An empty name and an absolute path pass through unchanged.
    if (program.empty() || program.front() == '/') return program;
    // Example: "bin/mk" with program folder "/opt/folio/" gives "/opt/folio/bin/mk", with no
    // search.
    if (program.find('/') != std::string::npos) return programFolder + program;
    const char* path = std::getenv("PATH");
    const std::filesystem::path found =
        FindCompanionProgram(program, {programFolder, InstalledProgramsFolder()}, path ? path : "");
    // An unset PATH is searched as an empty list. A name found nowhere falls back to the program
    // folder, so the spawn fails there.
    return found.empty() ? programFolder + program : found.string();
}

} // namespace folio
