#pragma once
// Which folder the programs work in, and where they find the programs they run.
//
// The program folder (settings, tables, projects, sources, jobs, templates) is, in this order:
//   1. the folder given as "--program-folder DIR";
//   2. the executable's own folder when it holds "folioset.ini" (a build tree, an unpacked copy);
//   3. the user's data folder, $XDG_DATA_HOME/folioset (by default ~/.local/share/folioset),
//      filled from the installed template <prefix>/share/folioset.
// The template is found relative to the executable (<prefix>/bin/../share/folioset), so any
// install prefix works. The user's folder gets only what it lacks, and a file once copied is
// listed in TemplateListName: a sample the editor moved into a project or a file he deleted
// stays gone, while a file a later version adds to the template arrives at the next start.
// Nothing there is ever overwritten.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folio {

// The application settings file of every program folder.
inline constexpr std::string_view SettingsFileName = "folioset.ini";
// In the user's folder: the template files already copied there, one relative path a line.
inline constexpr std::string_view TemplateListName = ".folioset-template";
inline constexpr std::string_view ProgramFolderOption = "--program-folder";

enum class ProgramFolderKind { CommandLine, BesideExecutable, UserData };

struct ProgramFolder {
    std::filesystem::path folder; // absolute
    ProgramFolderKind kind = ProgramFolderKind::UserData;
    std::vector<std::string> added; // template files copied in at this start (relative paths)

    // The folder as the programs keep folders: with a trailing separator.
    std::string Path() const;
    std::filesystem::path SettingsFile() const { return folder / SettingsFileName; }
};

struct ProgramFolderInputs {
    std::optional<std::filesystem::path> commandLineFolder; // "--program-folder DIR"
    std::filesystem::path executable;                       // the running program's file
    std::string xdgDataHome;                                // $XDG_DATA_HOME ("" when unset)
    std::string home;                                       // $HOME ("" when unset)
};

// Finds (and on the first start makes) the program folder. Throws folio::Error with a text
// for the editor when there is none to be had.
ProgramFolder ResolveProgramFolder(const ProgramFolderInputs& inputs);

// The running program's file (/proc/self/exe); empty when it cannot be read.
std::filesystem::path RunningExecutable();

// The folder of the installed programs, where wordstrip and the converters are looked for
// after the program folder and before PATH. folioset and folio set it to their own folder at
// start; empty (the default) looks in the program folder and PATH only.
void SetInstalledProgramsFolder(std::filesystem::path folder);
const std::filesystem::path& InstalledProgramsFolder();

// The inputs of this process: its executable (RunningExecutable() unless given) and environment.
ProgramFolderInputs CurrentProgramFolderInputs(std::optional<std::filesystem::path> commandLineFolder,
                                               std::filesystem::path executable = {});

// $XDG_DATA_HOME/folioset, or $HOME/.local/share/folioset when $XDG_DATA_HOME is unset or not
// absolute. Empty when neither gives a folder.
std::filesystem::path UserProgramFolder(std::string_view xdgDataHome, std::string_view home);

// <executable's folder>/../share/folioset, normalised.
std::filesystem::path InstalledTemplateFolder(const std::filesystem::path& executable);

// Creates every folder of the template in the folder and copies each template file that the
// folder lacks and that was not copied before (see TemplateListName). Returns the relative
// paths it copied. A copy appears whole or not at all and never replaces a file.
std::vector<std::string> CompleteFromTemplate(const std::filesystem::path& templateFolder,
                                              const std::filesystem::path& folder);

// Takes "--program-folder DIR" or "--program-folder=DIR" out of the arguments (the first
// one, which is not the program's name). Throws folio::Error when DIR is missing.
std::optional<std::filesystem::path> TakeProgramFolderOption(std::vector<std::string>& arguments);

// Finds a program the workbench starts (wordstrip, the converters) by name: a name holding
// a "/" is taken as it stands; otherwise the first of the folders given (the program folder,
// then the executable's folder, where an installed copy keeps its companions) and then the
// folders of pathVariable ($PATH) that holds an executable file of that name. Empty when
// none does.
std::filesystem::path FindCompanionProgram(std::string_view name, const std::vector<std::filesystem::path>& folders,
                                           std::string_view pathVariable);

} // namespace folio
