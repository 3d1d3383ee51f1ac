#pragma once
// The project's choice from the site's reference lists: [authors], [genres] and [series] of
// "project.cfg", one key per chosen entry (the entry's name, see ChoiceKey.h) with the
// entry's site id as its value, in the order of the list the editor chose from.

#include "settings/IniFile.h"

#include <string>
#include <string_view>
#include <vector>

namespace folio {

// A reference list: its section of "project.cfg", its table in the database folder and the
// table's name column.
struct ChoiceList {
    std::string_view section;
    std::string_view table;
    std::string_view nameColumn;
    // The table's id column: "id_" and the section name.
    std::string IdColumn() const { return "id_" + std::string(section); }
};

namespace choicelists {
inline constexpr ChoiceList Authors{"authors", "authors.tbl", "at_name"};
inline constexpr ChoiceList Genres{"genres", "genres.tbl", "gn_name"};
inline constexpr ChoiceList Series{"series", "series.tbl", "sr_name"};
} // namespace choicelists

struct ChosenEntry {
    std::string name;
    std::string id; // the site id as stored (decimal text)
};

// The names of a section's entries in file order (what the tree shows).
std::vector<std::string> ReadChoiceNames(const IniFile& config, std::string_view section);
// The section's entries with their ids, in file order (what the web form and the
// processing read).
std::vector<ChosenEntry> ReadProjectChoice(const IniFile& config, std::string_view section);

// The book's series as the web form names it: the first entry of [series] with its id and
// [options] "InSeriesNoEdit" (default "0"); a book in no series is "Книга не в сериях" with
// id and number "0", whatever number is stored.
struct BookSeries {
    std::string name, id, number;
};
BookSeries ReadBookSeries(const IniFile& config);

// Every name column value of the list's table, in table order (the lists' filling).
std::vector<std::string> ReadListNames(const std::string& databaseFolder, const ChoiceList& list);

// Replaces the section's keys by the selected names that have a row in the list's table
// (looked up by name, the first row counts), with that row's id, in the given order. The
// old keys are deleted one by one, so the section keeps its place in the file; when the
// table cannot be read, they stay.
// Returns the names written, in order: the children of the project's group node.
std::vector<std::string> SaveChoice(IniFile& config, const std::string& databaseFolder, const ChoiceList& list,
                                    const std::vector<std::string>& selected);

} // namespace folio
