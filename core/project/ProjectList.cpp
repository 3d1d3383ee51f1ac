#include "project/ProjectList.h"

#include "project/ProjectFolderName.h"

#include "metadata/ChoiceKey.h"
#include "metadata/ProjectChoice.h"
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
        const std::string folder = table.GetValue("pj_folder");
        if (IsPlainFolderName(folder)) row.folder = folders.projects + folder + "/";
        visit(row);
    }
}

std::string GetProjectFolder(const Folders& folders, long long projectId)
{
    if (projectId <= 0) return {};
    TVtTxtTable table(folders.db + "projects.tbl");
    table.Abandon();
    if (!table.Locate("id_projects", projectId)) return {};
    const std::string folder = table.GetValue("pj_folder");
    return IsPlainFolderName(folder) ? folders.projects + folder + "/" : std::string();
}

ProjectChoiceKeys ReadProjectChoiceKeys(const std::string& projectFolder)
{
    if (projectFolder.empty()) return {};
    // One read of the file for the three sections (the tree reads every project's at start).
    const IniFile config(projectFolder + std::string(projectkeys::ConfigFileName));
    std::vector<std::vector<std::string>> keys =
        config.ReadSections({projectkeys::Authors, projectkeys::Genres, projectkeys::Series});
    for (auto& list : keys)
        for (std::string& key : list) key = DecodeChoiceKey(key);
    return {std::move(keys[0]), std::move(keys[1]), std::move(keys[2])};
}

} // namespace folio
