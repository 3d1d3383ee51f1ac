/*
 * Derives a project's basename from the first author listed in its "project.cfg" and that author's
 * "at_prefix" row in the database's "authors.tbl". ComputeBasename only reads. PrepareBasename
 * runs it and then writes the result into the same config file, so a failed lookup leaves the
 * stored basename untouched.
 */
#include "pipeline/Basename.h"

#include "settings/AppSettings.h"
#include "settings/IniFile.h"
#include "table/TxtTable.h"
#include "text/Transliterate.h"

namespace folio {

BasenameResult ComputeBasename(const std::string& dbFolder, const std::string& projectFolder,
                               std::string_view projectName)
{
    BasenameResult result;
    const IniFile config(projectFolder + std::string(projectkeys::ConfigFileName));
    const std::vector<std::string> authors = config.ReadSection(projectkeys::Authors);
    if (authors.empty()) {
        result.message = kNoAuthorMessage;
        return result;
    }
    const int authorId = config.ReadInteger(projectkeys::Authors, authors.front(), 1);
    TVtTxtTable table(dbFolder + "authors.tbl");
    const bool found = table.Locate("id_authors", static_cast<long long>(authorId));
    const std::string prefix = found ? table.GetValue("at_prefix") : std::string();
    // The table is released before the found check, so it is let go on the unknown-author path
    // too.
    table.Release();
    if (!found) {
        result.message = kUnknownAuthorMessage;
        return result;
    }
    result.ok = true;
    // Example: prefix "ab" and a project name that transliterates to "kniga" give "ab_kniga".
    result.basename = prefix + "_" + TransliterateText(projectName);
    return result;
}

BasenameResult PrepareBasename(const std::string& dbFolder, const std::string& projectFolder,
                               std::string_view projectName)
{
    BasenameResult result = ComputeBasename(dbFolder, projectFolder, projectName);
    if (!result.ok) return result;
    IniFile config(projectFolder + std::string(projectkeys::ConfigFileName));
    Write(config, projectkeys::BaseName, result.basename);
    return result;
}

} // namespace folio
