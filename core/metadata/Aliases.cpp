/*
 * Author lookups and aliases over two text tables in the database folder: "authors.tbl" pairs
 * id_authors with at_name, and "aliases.tbl" pairs id_authors with al_name. Each function calls
 * Release on every table it opens before returning.
 */
#include "metadata/Aliases.h"

#include "table/TxtTable.h"

namespace folio {
namespace {

constexpr std::string_view kAuthorsTable = "authors.tbl";
constexpr std::string_view kAliasesTable = "aliases.tbl";
constexpr std::string_view kAuthorId = "id_authors";
constexpr std::string_view kAuthorName = "at_name";
constexpr std::string_view kAlias = "al_name";

std::string tablePath(const std::string& databaseFolder, std::string_view table)
{
    // Plain concatenation, so the folder must end in a separator: "db/" gives "db/authors.tbl".
    return databaseFolder + std::string(table);
}

} // namespace

std::optional<long long> FindAuthorId(const std::string& databaseFolder, std::string_view authorName)
{
    TVtTxtTable authors(tablePath(databaseFolder, kAuthorsTable));
    std::optional<long long> id;
    // Takes the id from the row Locate finds; nullopt when no name matches.
    if (authors.Locate(kAuthorName, std::string(authorName))) id = authors.GetInteger(kAuthorId);
    authors.Release();
    return id;
}

std::vector<std::string> ReadAliases(const std::string& databaseFolder, long long authorId)
{
    TVtTxtTable aliases(tablePath(databaseFolder, kAliasesTable));
    aliases.SetFilter(kAuthorId, authorId);
    std::vector<std::string> names;
    aliases.GetColumnValues(kAlias, names);
    aliases.Release();
    return names;
}

AddAliasResult AddAlias(const std::string& databaseFolder, long long authorId, std::string_view alias)
{
    TVtTxtTable aliases(tablePath(databaseFolder, kAliasesTable));
    aliases.SetFilter(kAuthorId, authorId);
    // The filter limits the duplicate check to this author, so the same alias can still be added
    // for another.
    if (aliases.Locate(kAlias, std::string(alias))) {
        aliases.Release();
        return AddAliasResult::AlreadyThere;
    }
    aliases.AppendRecord({std::to_string(authorId), std::string(alias)});
    aliases.Release();
    return AddAliasResult::Added;
}

std::vector<std::string> AuthorsNamedInText(const std::string& databaseFolder, std::string_view text)
{
    std::vector<long long> authorIds;
    {
        TVtTxtTable aliases(tablePath(databaseFolder, kAliasesTable));
        for (aliases.First(); !aliases.Eof(); aliases.Next()) {
            const std::string alias = aliases.GetValue(kAlias);
            // An empty alias is skipped, since find of an empty string matches any text.
            if (!alias.empty() && text.find(alias) != std::string_view::npos)
                authorIds.push_back(aliases.GetInteger(kAuthorId));
        }
        aliases.Release();
    }
    std::vector<std::string> names;
    TVtTxtTable authors(tablePath(databaseFolder, kAuthorsTable));
    for (const long long id : authorIds)
        if (authors.Locate(kAuthorId, id)) names.push_back(authors.GetValue(kAuthorName));
    authors.Release();
    return names;
}

} // namespace folio
