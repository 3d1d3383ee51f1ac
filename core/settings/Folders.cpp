/*
 * Builds the folder layout by joining the program folder with each configured folder name, checks
 * that a project folder is a full path before it is used, and derives an executable's settings
 * file from its path.
 */
#include "settings/Folders.h"

#include "io/Error.h"
#include "settings/AppSettings.h"

namespace folio {

Folders Folders::Compute(const std::string& programFolder, const IniFile& settings)
{
    Folders f;
    f.program = programFolder;
    f.db = programFolder + Read(settings, appkeys::FoldersDb) + "/";
    f.projects = programFolder + Read(settings, appkeys::FoldersProjects) + "/";
    f.source = programFolder + Read(settings, appkeys::FoldersSource);
    // Jobs go one level deeper, so a configured "Jobs" under "/p/" gives "/p/Jobs/FTP/".
    f.jobs = programFolder + Read(settings, appkeys::FoldersJobs) + "/FTP/";
    f.templates = programFolder + Read(settings, appkeys::FoldersTemplates) + "/";
    return f;
}

void RequireProjectFolder(const std::string& projectFolder)
{
    if (projectFolder.empty())
        throw Error("У проекта нет папки: его строка не найдена в \"projects.tbl\" или столбец \"pj_folder\" — не имя "
                    "папки. Ничего не записано");
    // A relative path would resolve against the process's current folder.
    if (!std::filesystem::path(projectFolder).is_absolute())
        throw Error("Папка проекта \"" + projectFolder + "\" задана не полным путём. Ничего не записано");
}

std::filesystem::path SettingsFileFor(const std::filesystem::path& executable)
{
    std::filesystem::path p = executable;
    // The extension is swapped, not appended: "/opt/f/folio" and "/opt/f/folio.bin" both give
    // ".ini" files of that stem.
    p.replace_extension(".ini");
    return p;
}

} // namespace folio
