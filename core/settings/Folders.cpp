#include "settings/Folders.h"

#include "settings/AppSettings.h"

namespace folio {

Folders Folders::Compute(const std::string& programFolder, const IniFile& settings)
{
    Folders f;
    f.program = programFolder;
    f.db = programFolder + Read(settings, appkeys::FoldersDb) + "/";
    f.projects = programFolder + Read(settings, appkeys::FoldersProjects) + "/";
    f.source = programFolder + Read(settings, appkeys::FoldersSource);
    f.jobs = programFolder + Read(settings, appkeys::FoldersJobs) + "/FTP/";
    f.templates = programFolder + Read(settings, appkeys::FoldersTemplates) + "/";
    return f;
}

std::filesystem::path SettingsFileFor(const std::filesystem::path& executable)
{
    std::filesystem::path p = executable;
    p.replace_extension(".ini");
    return p;
}

} // namespace folio
