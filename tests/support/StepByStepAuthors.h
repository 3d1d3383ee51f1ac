#pragma once
// The author merge written literally, one author at a time: the author table cleared and
// filled, and for every author the configuration table read and "aliases.tbl" reopened,
// searched row by row and written back. Slow on purpose: it is the yardstick the fast merge
// must agree with, row for row (tests), and be measured against (bench).

#include "site/ReferenceLists.h"
#include "table/TxtTable.h"
#include "text/TextTrims.h"

#include <string>
#include <vector>

namespace testsupport {

inline void AddAuthorAliasesStepByStep(const std::string& db, long long id,
                                       const std::string& surname, const std::string& givenName)
{
    std::vector<std::string> patterns;
    folio::TVtTxtTable config(db + "config.tbl");
    config.SetFilter("id_config", std::string("aliases"));
    config.GetColumnValues("cf_name", patterns);
    config.ClearFilter();
    config.Abandon();
    if (patterns.empty()) return;
    folio::TVtTxtTable aliases(db + "aliases.tbl");
    for (const std::string& pattern : patterns) {
        const std::string alias = folio::BuildAuthorAlias(pattern, surname, givenName);
        if (!aliases.Locate("al_name", alias)) aliases.AppendRecord({std::to_string(id), alias});
    }
    aliases.Release();
}

inline void MergeAuthorsStepByStep(const std::vector<std::string>& lines, const std::string& db)
{
    folio::TVtTxtTable authors(db + "authors.tbl");
    authors.Clear();
    for (const std::string& line : lines) {
        const folio::ListLine parsed = folio::ParseListLine(line);
        if (parsed.id == 0) break;
        const std::string surname(folio::TrimLeftBlanks(parsed.first));
        const std::string givenName(folio::TrimLeftBlanks(parsed.second));
        if (authors.Locate("id_authors", parsed.id)) continue;
        authors.AppendRecord({std::to_string(parsed.id), folio::AuthorDisplayName(surname, givenName),
                              folio::AuthorPrefix(surname, givenName)});
        authors.Release(); // one table at a time: the store's locking rule
        AddAuthorAliasesStepByStep(db, parsed.id, surname, givenName);
        authors.Open(db + "authors.tbl");
    }
    authors.Release();
}

} // namespace testsupport
