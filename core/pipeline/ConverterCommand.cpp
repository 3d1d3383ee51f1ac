#include "pipeline/ConverterCommand.h"

#include "pipeline/WindowsCommandLine.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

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
    if (program.empty() || program.front() == '/') return program;
    if (program.find('/') != std::string::npos) return programFolder + program;
    const std::string beside = programFolder + program;
    if (::access(beside.c_str(), F_OK) == 0) return beside;
    if (const char* path = std::getenv("PATH")) {
        std::string_view rest = path;
        while (!rest.empty()) {
            const size_t colon = rest.find(':');
            std::string dir(rest.substr(0, colon));
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
            if (dir.empty()) continue;
            const std::string candidate = dir + "/" + program;
            if (::access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate)) return candidate;
        }
    }
    return beside;
}

} // namespace folio
