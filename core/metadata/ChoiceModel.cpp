/*
 * Caches each listed project's chosen names per section, read from its "project.cfg" and refreshed
 * on reload or save, and keeps a separate series number with the id of the project it was loaded
 * for. Save writes through SaveChoice and caches what was actually written. ReloadProject and Save
 * notify observers for each changed list, while AddProject notifies nobody.
 */
#include "metadata/ChoiceModel.h"

#include "metadata/Aliases.h"
#include "settings/AppSettings.h"
#include "text/ListOrder.h"

#include <algorithm>
#include <set>

namespace folio {

namespace {
const std::vector<std::string> kNothing;
constexpr const ChoiceList* kLists[] = {&choicelists::Authors, &choicelists::Genres, &choicelists::Series};

IniFile ProjectConfig(const std::string& projectFolder)
{
    return IniFile(projectFolder + std::string(projectkeys::ConfigFileName));
}
} // namespace

void ChoiceModel::AddObserver(ChoiceObserver& observer)
{
    observers_.push_back(&observer);
}

void ChoiceModel::RemoveObserver(ChoiceObserver& observer)
{
    std::erase(observers_, &observer);
}

void ChoiceModel::Clear()
{
    chosen_.clear();
}

void ChoiceModel::AddProject(long long projectId, const std::string& projectFolder)
{
    // try_emplace leaves an existing entry untouched, so a second listing neither rereads nor
    // overwrites it; a project without a folder is kept with no sections, and Chosen then gives
    // the empty list.
    auto [entry, added] = chosen_.try_emplace(projectId);
    if (!added || projectFolder.empty()) return;
    const IniFile config = ProjectConfig(projectFolder);
    for (const ChoiceList* list : kLists)
        entry->second[std::string(list->section)] = ReadChoiceNames(config, list->section);
}

void ChoiceModel::ReloadProject(long long projectId, const std::string& projectFolder)
{
    const auto project = chosen_.find(projectId);
    if (project == chosen_.end() || projectFolder.empty()) return;
    const IniFile config = ProjectConfig(projectFolder);
    for (const ChoiceList* list : kLists) {
        std::vector<std::string> names = ReadChoiceNames(config, list->section);
        std::vector<std::string>& kept = project->second[std::string(list->section)];
        // Unchanged lists are skipped, so observers hear only of sections whose names differ in
        // content or order.
        if (names == kept) continue;
        kept = std::move(names);
        // The observers are iterated over a copy, so one that adds or removes an observer from
        // inside ChosenChanged does not disturb the loop.
        for (ChoiceObserver* observer : std::vector<ChoiceObserver*>(observers_)) observer->ChosenChanged(projectId, *list);
    }
}

bool ChoiceModel::HasProject(long long projectId) const
{
    return chosen_.contains(projectId);
}

const std::vector<std::string>& ChoiceModel::Chosen(long long projectId, const ChoiceList& list) const
{
    const auto project = chosen_.find(projectId);
    if (project == chosen_.end()) return kNothing;
    const auto section = project->second.find(list.section);
    return section == project->second.end() ? kNothing : section->second;
}

std::vector<std::string> ChoiceModel::Save(long long projectId, const std::string& projectFolder,
                                           const std::string& databaseFolder, const ChoiceList& list,
                                           const std::vector<std::string>& selected)
{
    const auto project = chosen_.find(projectId);
    IniFile config = ProjectConfig(projectFolder);
    // For an unlisted project the section is still cleared on disk, but nothing is cached and
    // nobody is told.
    if (project == chosen_.end()) return SaveChoice(config, databaseFolder, list, {});
    std::vector<std::string> saved = SaveChoice(config, databaseFolder, list, selected);
    project->second[std::string(list.section)] = saved;
    for (ChoiceObserver* observer : std::vector<ChoiceObserver*>(observers_)) observer->ChosenChanged(projectId, list);
    return saved;
}

void ChoiceModel::ChooseAuthorsNamedIn(long long projectId, const std::string& projectFolder,
                                       const std::string& databaseFolder, std::string_view text)
{
    std::vector<std::string> names = AuthorsNamedInText(databaseFolder, text);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return ListLess(a, b); });
    // std::unique only drops adjacent equal names, which is why the sort comes first; an author
    // named by two aliases is saved once.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    Save(projectId, projectFolder, databaseFolder, choicelists::Authors, names);
}

std::optional<std::string> ChoiceModel::FirstAuthor(long long projectId, const std::string& databaseFolder) const
{
    const std::vector<std::string>& chosen = Chosen(projectId, choicelists::Authors);
    if (chosen.empty()) return std::nullopt;
    const std::vector<std::string> table = ReadListNames(databaseFolder, choicelists::Authors);
    // The table is read on every call. A chosen name no longer in it is ignored, and the smallest
    // remaining name by ListLess wins.
    const std::set<std::string, std::less<>> known(table.begin(), table.end());
    std::optional<std::string> first;
    for (const std::string& name : chosen)
        if (known.contains(name) && (!first || ListLess(name, *first))) first = name;
    return first;
}

void ChoiceModel::LoadNumber(long long projectId, const std::string& projectFolder)
{
    number_ = projectFolder.empty() ? std::string() : Read(ProjectConfig(projectFolder), projectkeys::InSeriesNo);
    loadedNumber_ = number_;
    numberProject_ = projectId;
    for (ChoiceObserver* observer : std::vector<ChoiceObserver*>(observers_)) observer->NumberLoaded();
}

void ChoiceModel::SaveNumber(const std::string& projectFolder)
{
    // Nothing is written without a marked project, without a folder, or without a change since
    // loading or the last save, so an untouched number never overwrites the file.
    if (numberProject_ <= 0 || projectFolder.empty() || number_ == loadedNumber_) return;
    IniFile config = ProjectConfig(projectFolder);
    Write(config, projectkeys::InSeriesNo, number_);
    loadedNumber_ = number_;
}

} // namespace folio
