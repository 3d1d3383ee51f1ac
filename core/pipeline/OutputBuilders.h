#pragma once
// The book files built from a project's text file (<project folder><basename>.txt):
//   PDB  <job folder><basename>.pdb      by the "pdbmaker" converter
//   zTXT <project folder><basename>.wsl  by the "ztxtmaker" converter
//   ZIP  <job folder><basename>.zip      holding the text under its bare name, level 9
// Each builder sets its flag in the project's "project.cfg" ("SCreatePDBCB",
// "SCreateWSLCB", "SCreateZIPCB") only when its file was really made: a converter that
// exits with a status other than 0, hangs, or leaves no new output file has failed, and
// the failure says what went wrong.

#include "pipeline/ChildProcess.h"

#include <string>
#include <string_view>
#include <vector>

namespace folio {

struct OutputTarget {
    std::string projectFolder; // with its trailing separator
    std::string jobFolder;     // with its trailing separator
    std::string programFolder; // with its trailing separator; converters are found from it
    std::string basename;

    std::string TextFile() const { return projectFolder + basename + ".txt"; }
    std::string PdbFile() const { return jobFolder + basename + ".pdb"; }
    std::string ZtxtFile() const { return projectFolder + basename + ".wsl"; }
    std::string ZipFile() const { return jobFolder + basename + ".zip"; }
};

struct BuildResult {
    enum class Status { Built, NoConverter, NoBasename, NotStarted, Failed };
    Status status = Status::Failed;
    std::string file;    // the output file
    std::string message; // for the editor when not built (the workbench's own texts)
    std::string detail;  // what exactly failed, when there is more to say

    bool Built() const { return status == Status::Built; }
    // message, and detail on a line of its own when there is one
    std::string FullMessage() const { return detail.empty() ? message : message + "\n" + detail; }
};

inline constexpr std::string_view kNoConverterMessage = "Не указан конвертер документа.";
inline constexpr std::string_view kNoBasenameMessage =
    "Не знаю как Вам удалось вызвать этот код без обработки текста. в общем, бага.";
inline constexpr std::string_view kNotStartedMessage = "CreateProcess failed.";

BuildResult BuildPdb(const OutputTarget& target, std::string_view pdbMaker, const std::string& title,
                     const ChildWait& wait = {});
BuildResult BuildZtxt(const OutputTarget& target, std::string_view ztxtMaker, const std::string& title,
                      const ChildWait& wait = {});
BuildResult BuildZip(const OutputTarget& target);

struct OutputRequest {
    bool pdb = false, zip = false, ztxt = false;
    std::string pdbMaker, ztxtMaker; // the converter commands
    std::string title;
};

// The outputs asked for, as BuildPdb, BuildZip and BuildZtxt would make them one after the
// other, but with the converters running while the archive is compressed. The results, and
// the flags, come in the order PDB, ZIP, zTXT; a stop asked by the wait ends both converters.
std::vector<BuildResult> BuildOutputs(const OutputTarget& target, const OutputRequest& request,
                                      const ChildWait& wait = {});

} // namespace folio
