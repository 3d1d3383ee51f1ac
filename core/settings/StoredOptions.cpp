#include "settings/StoredOptions.h"

#include "io/PathLock.h"
#include "settings/AppSettings.h"

#include <algorithm>
#include <optional>

namespace folio {
namespace {

// A key's value as loading reads it, and the text a save writes for it.
int ReadOption(const IniFile& config, std::string_view key)
{
    if (key == projectkeys::AbzRadioGroup.key)
        return std::clamp(config.ReadInteger(projectkeys::Options, key, projectkeys::AbzRadioGroup.defaultValue), -1, 2);
    return config.ReadBool(projectkeys::Options, key, false) ? 1 : 0;
}

template <class Each>
void ForEachOptionKey(Each each)
{
    for (const projectkeys::OptionBox& box : projectkeys::OptionBoxes) each(box.name);
    each(projectkeys::AbzRadioGroup.key);
}

} // namespace

StoredOptions ReadStoredOptions(const IniFile& config)
{
    StoredOptions options;
    ForEachOptionKey([&](std::string_view key) { options.emplace(std::string(key), ReadOption(config, key)); });
    return options;
}

StoredOptions SaveEditedOptions(IniFile& config, const StoredOptions& loaded, const StoredOptions& shown)
{
    // Read and written under one lock: a key another program writes meanwhile waits for the
    // save instead of being overwritten by what was read before it.
    PathLock lock(config.FileName());
    StoredOptions saved;
    std::vector<std::pair<std::string, std::string>> writes;
    ForEachOptionKey([&](std::string_view key) {
        const auto was = loaded.find(key);
        const auto now = shown.find(key);
        const bool edited = now != shown.end() && (was == loaded.end() || was->second != now->second);
        const int value = edited ? now->second : ReadOption(config, key);
        const std::string text = std::to_string(value);
        if (config.ReadString(projectkeys::Options, key, "\n") != text) writes.emplace_back(std::string(key), text);
        saved.emplace(std::string(key), value);
    });
    if (!writes.empty()) config.WriteStrings(projectkeys::Options, writes);
    return saved;
}

} // namespace folio
