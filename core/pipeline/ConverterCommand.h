#pragma once
// The command lines of the two book converters. The configured command ("pdbmaker",
// "ztxtmaker") is split by the Windows rules; the paths and the title are appended as
// arguments of their own, exactly as they are (blanks, quotes and shell characters included):
//
//   PDB:  <pdbmaker...>  <text file>  <PDB file>  <title>
//   zTXT: <ztxtmaker...> -o <zTXT file> -t <title> <text file>

#include <string>
#include <string_view>
#include <vector>

namespace folio {

std::vector<std::string> PdbConverterArguments(std::string_view pdbMaker, const std::string& textFile,
                                               const std::string& pdbFile, const std::string& title);
std::vector<std::string> ZtxtConverterArguments(std::string_view ztxtMaker, const std::string& ztxtFile,
                                                const std::string& title, const std::string& textFile);

// The program of a split command as a path to start: an absolute path as it is; a relative
// path with a folder in it relative to the program folder; a bare name from the program
// folder when it is there, else from the installed programs' folder (InstalledProgramsFolder,
// where an installed copy keeps its companions), else from the folders of PATH (FindCompanionProgram); a name
// found nowhere is looked for in the program folder (starting it then fails with "not
// found"). `programFolder` ends with the separator.
std::string ResolveProgram(const std::string& program, const std::string& programFolder);

} // namespace folio
