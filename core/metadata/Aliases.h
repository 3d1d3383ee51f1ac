#pragma once
// Authors' aliases: other spellings of an author's name, kept in "aliases.tbl" of the
// database folder (columns "id_authors", "al_name"), by which the authors of a source text
// are recognised. Several rows may carry one author; one alias may belong to several authors.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folio {

// The "id_authors" of the first row of "authors.tbl" whose "at_name" is the name.
std::optional<long long> FindAuthorId(const std::string& databaseFolder, std::string_view authorName);

// The author's aliases in table order.
std::vector<std::string> ReadAliases(const std::string& databaseFolder, long long authorId);

enum class AddAliasResult { Added, AlreadyThere };
// Appends the row (author id, alias) unless the author already has exactly that alias
// (letter case counts). Another author's equal alias does not stop it.
AddAliasResult AddAlias(const std::string& databaseFolder, long long authorId, std::string_view alias);

// The "at_name" of every author one of whose aliases occurs in the text (letter case counts;
// an empty alias never matches), in the order of the alias rows; an alias whose author is
// not in "authors.tbl" is skipped. A name may come more than once.
std::vector<std::string> AuthorsNamedInText(const std::string& databaseFolder, std::string_view text);

} // namespace folio
