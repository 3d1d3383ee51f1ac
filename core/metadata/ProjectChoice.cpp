/*
 * Reads and writes the [authors], [genres] and [series] sections of "project.cfg". Keys are
 * decoded back into names, and SaveChoice looks each selected name up in the list's table to pair
 * it with its id before the section is rewritten.
 */
#include "metadata/ProjectChoice.h"

#include "metadata/ChoiceKey.h"
#include "settings/AppSettings.h"
#include "table/TxtTable.h"
#include "text/Cp1251.h"

namespace folio {

std::vector<std::string> ReadChoiceNames(const IniFile& config, std::string_view section)
{
    std::vector<std::string> names;
    // Only the keys are read; the stored ids are not used here.
    for (const std::string& key : config.ReadSection(section)) names.push_back(DecodeChoiceKey(key));
    return names;
}

std::vector<ChosenEntry> ReadProjectChoice(const IniFile& config, std::string_view section)
{
    std::vector<ChosenEntry> entries;
    for (const std::string& key : config.ReadSection(section))
        entries.push_back({DecodeChoiceKey(key), config.ReadString(section, key, "")});
    return entries;
}

BookSeries ReadBookSeries(const IniFile& config)
{
    const std::vector<std::string> keys = config.ReadSection(choicelists::Series.section);
    // With no series key the stored number is not read at all.
    if (keys.empty()) return {cp1251::FromUtf8("Книга не в сериях"), "0", "0"};
    // Only the first key counts when several series are chosen; its id and the number default to
    // "0" when absent.
    return {DecodeChoiceKey(keys.front()), config.ReadString(choicelists::Series.section, keys.front(), "0"),
            config.ReadString(projectkeys::InSeriesNo.section, projectkeys::InSeriesNo.key, "0")};
}

std::vector<std::string> ReadListNames(const std::string& databaseFolder, const ChoiceList& list)
{
    TVtTxtTable table(databaseFolder + std::string(list.table));
    std::vector<std::string> names;
    table.GetColumnValues(list.nameColumn, names);
    table.Release();
    return names;
}

std::vector<std::string> SaveChoice(IniFile& config, const std::string& databaseFolder, const ChoiceList& list,
                                    const std::vector<std::string>& selected)
{
    // The rows are looked up first: a table that cannot be read leaves the old choice in place.
    TVtTxtTable table(databaseFolder + std::string(list.table));
    const std::string idColumn = list.IdColumn();
    std::vector<std::string> names;
    std::vector<long long> ids;
    for (const std::string& entry : selected) {
        // For a selection of three names where the table lacks the second, names and ids get two
        // elements each and stay matched by index for the write below.
        if (!table.Locate(list.nameColumn, entry)) continue; // an entry the table lost is left out
        names.push_back(entry);
        ids.push_back(table.GetInteger(idColumn));
    }
    table.Release();
    // So are the keys: names that no key can tell apart are refused before anything is deleted.
    const std::vector<std::string> keys = EncodeChoiceKeys(names);

    // Each key is deleted one by one, so the section header keeps its place; an empty selection
    // leaves the section with no keys.
    for (const std::string& key : config.ReadSection(list.section)) config.DeleteKey(list.section, key);
    if (!keys.empty()) {
        std::vector<std::pair<std::string, std::string>> keyValues;
        for (size_t i = 0; i < keys.size(); ++i) keyValues.emplace_back(keys[i], std::to_string(ids[i]));
        config.WriteStrings(list.section, keyValues);
    }
    return names;
}

} // namespace folio
