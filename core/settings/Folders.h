#pragma once
// The folder layout under the program folder. Every configured name is appended to the
// program folder as it stands (an absolute path does not work there, an empty name gives
// the program folder itself). Folder paths end with the separator.

#include "settings/IniFile.h"

#include <string>

namespace folio {

struct Folders {
    std::string program;   // the executable's folder
    std::string db;        // tables
    std::string projects;  // one folder per project
    std::string source;    // raw sources not yet attached (no trailing separator, as configured)
    std::string jobs;      // files waiting for upload: <jobs>/FTP/
    std::string templates; // the web-form template

    // programFolder must end with the separator.
    static Folders Compute(const std::string& programFolder, const IniFile& settings);
};

// The application settings file of an executable: its full path with the extension ".ini".
std::filesystem::path SettingsFileFor(const std::filesystem::path& executable);

// The project folder of a project id ("<projects>/<pj_folder>/"), or an empty text when the
// id is not above 0, is not in "projects.tbl", or its "pj_folder" is not one plain folder
// name (project/ProjectFolderName.h). Reads "projects.tbl" without writing it back
// (defined with the other project-list reads in project/ProjectList.cpp).
std::string GetProjectFolder(const Folders& folders, long long projectId);

// Fails with folio::Error when a project folder is empty (the project has none, see above)
// or not a full path: a project's files are never read or written relative to the folder the
// program happens to run in.
void RequireProjectFolder(const std::string& projectFolder);

} // namespace folio
