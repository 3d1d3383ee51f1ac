#include "project/Projects.h"

#include "project/ProjectFolderName.h"

#include "settings/AppSettings.h"
#include "table/TxtTable.h"
#include "io/Error.h"
#include "text/Cp1251.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

namespace folio {
namespace {

std::string projectsTable(const Folders& folders) { return folders.db + "projects.tbl"; }

// The highest "id_projects" of the table; rows whose id is not a number do not count.
long long highestId(TVtTxtTable& table)
{
    long long highest = 0;
    for (table.First(); !table.Eof(); table.Next()) {
        const std::string field = table.GetValue("id_projects");
        long long id = 0;
        const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), id);
        if (ec == std::errc() && end == field.data() + field.size() && id > highest) highest = id;
    }
    return highest;
}

} // namespace

std::string CleanProjectName(std::string_view name)
{
    std::string clean(name);
    for (char& c : clean)
        if (c == '\t' || c == '\r' || c == '\n' || c == '\0') c = ' ';
    return clean;
}

long long AddProjectRecord(const Folders& folders, IniFile& settings, std::string_view name)
{
    TVtTxtTable table(projectsTable(folders));
    // The count may be lost or behind (a hand-edited or restored settings file): an id or a
    // folder that is already taken is never issued again.
    long long id = std::max<long long>(Read(settings, appkeys::ProjectsCount), highestId(table)) + 1;
    while (std::filesystem::exists(std::filesystem::symlink_status(folders.projects + "Project" + std::to_string(id))))
        ++id;
    Write(settings, appkeys::ProjectsCount, static_cast<int>(id));
    const std::string folderName = "Project" + std::to_string(id);
    const std::string folder = folders.projects + folderName;
    std::filesystem::create_directories(folder);
    table.AppendRecord({std::to_string(id), CleanProjectName(name), folderName, "0"});
    table.Release();

    std::vector<std::pair<std::string, std::string>> options;
    for (std::string_view key : projectkeys::NewProjectOptions) options.emplace_back(key, "1");
    IniFile(folder + "/" + std::string(projectkeys::ConfigFileName)).WriteStrings(projectkeys::Options, options);
    return id;
}

std::optional<std::string> DeleteProjectRecord(const Folders& folders, long long projectId)
{
    TVtTxtTable table(projectsTable(folders));
    if (!table.Locate("id_projects", projectId)) return std::nullopt;
    const std::string name = table.GetValue("pj_folder");
    if (!IsPlainFolderName(name))
        throw Error("Проект не удалён: его папка \"" + cp1251::ToUtf8(name) +
                    "\" (столбец \"pj_folder\" в \"projects.tbl\") — не имя папки внутри папки проектов. "
                    "Ничего не удалено");
    const std::string folder = folders.projects + name + "/";
    table.Delete();
    table.Release();
    return folder;
}

void RemoveProjectFiles(const std::string& projectFolder)
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(projectFolder, ec)) {
        std::error_code entryError;
        if (!entry.is_directory(entryError)) std::filesystem::remove(entry.path(), entryError);
    }
    std::filesystem::remove(projectFolder, ec); // fails while a sub-folder remains
}

bool RenameProjectRecord(const Folders& folders, long long projectId, std::string_view name)
{
    TVtTxtTable table(projectsTable(folders));
    const bool found = table.Locate("id_projects", projectId);
    if (found) table.SetValue("pj_name", CleanProjectName(name));
    table.Release();
    return found;
}

bool ToggleProjectClosed(const Folders& folders, long long projectId)
{
    TVtTxtTable table(projectsTable(folders));
    const bool found = table.Locate("id_projects", projectId);
    if (found) table.SetValue("pj_closed", table.ValueEquals("pj_closed", 0LL) ? 1LL : 0LL);
    table.Release();
    return found;
}

std::vector<std::string> ListFolderFiles(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::error_code entryError;
        if (!entry.is_directory(entryError)) names.push_back(entry.path().filename().string());
    }
    return names;
}

} // namespace folio
