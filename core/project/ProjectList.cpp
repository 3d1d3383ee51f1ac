#include "project/ProjectList.h"

#include "settings/AppSettings.h"
#include "table/TxtTable.h"

namespace folio {

void ForEachProjectRow(const Folders& folders, const std::function<void(const ProjectRow&)>& visit)
{
    TVtTxtTable table(folders.db + "projects.tbl");
    table.Abandon(); // a reader: the rows are in memory and the file stays as it was
    for (; !table.Eof(); table.Next()) {
        ProjectRow row;
        row.closed = table.ValueEquals("pj_closed", 1LL);
        row.id = table.GetInteger("id_projects");
        row.name = table.GetValue("pj_name");
        row.folder = folders.projects + table.GetValue("pj_folder") + "/";
        visit(row);
    }
}

std::string GetProjectFolder(const Folders& folders, long long projectId)
{
    if (projectId <= 0) return {};
    TVtTxtTable table(folders.db + "projects.tbl");
    table.Abandon();
    if (!table.Locate("id_projects", projectId)) return {};
    return folders.projects + table.GetValue("pj_folder") + "/";
}

ProjectChoiceKeys ReadProjectChoiceKeys(const std::string& projectFolder)
{
    const IniFile config(projectFolder + std::string(projectkeys::ConfigFileName));
    return {config.ReadSection(projectkeys::Authors), config.ReadSection(projectkeys::Genres),
            config.ReadSection(projectkeys::Series)};
}

} // namespace folio
