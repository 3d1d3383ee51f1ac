#pragma once
// The site's reference reports (series, genres, authors) and their merge into the tables of
// the database folder. A report is cp1251 text, possibly wrapped in HTML: after the markup
// is stripped, each line is "id;name" or "id;surname;given name"; the first line without an
// id ends the list.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace folio {

// Removes all markup from the lines in place: tags (and a "<" with no ">" after it, which
// drops the rest of the text) vanish, and so do leading and empty lines.
void StripMarkup(std::vector<std::string>& lines);

struct ListLine {
    long long id = 0;   // 0: the line ends the list
    std::string first;  // name, or surname
    std::string second; // given name (authors), else empty
};

// Splits one report line. A line without ";" has the id 0. Throws folio::Error when the text
// before the first ";" is not a decimal integer.
ListLine ParseListLine(std::string_view line);

// Appends to "<listName>.tbl" of the database folder every id of the lines that the table
// lacks (id column "id_<listName>"). Existing rows are never changed. Stops at the first
// line with the id 0. The table is written only when the whole list merged.
void MergeList(const std::vector<std::string>& lines, const std::string& listName, const std::string& dbFolder);

// The alias an author gets from one pattern of the "aliases" rows of "config.tbl".
std::string BuildAuthorAlias(std::string_view pattern, std::string_view surname, std::string_view givenName);
// "Surname G." or the surname alone.
std::string AuthorDisplayName(std::string_view surname, std::string_view givenName);
// File-name prefix: the transliteration of the surname's first four characters and of the
// given name's first one.
std::string AuthorPrefix(std::string_view surname, std::string_view givenName);

struct AuthorMergeProgress {
    std::function<void(int max)> start;        // the progress range 0..max, position 0
    std::function<void(int position)> advance; // an author line was merged
};

// AddAuthorAliases for a whole run: the patterns are read and "aliases.tbl" is opened once,
// and every alias is looked up in a hash of the table's "al_name" values. The rows and their
// order are those of adding each author's aliases with its own open, search and release.
class AuthorAliasWriter {
public:
    // expectedAuthors sizes the lookup once instead of growing it author by author.
    AuthorAliasWriter(const std::string& dbFolder, std::vector<std::string> patterns, size_t expectedAuthors = 0);
    ~AuthorAliasWriter();
    // Appends (id, alias) for every pattern whose alias no row of the table has yet.
    void AddAuthorAliases(long long id, std::string_view surname, std::string_view givenName);
    // Writes the table back (nothing to write when there are no patterns).
    void Release();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Rebuilds "authors.tbl" from the author lines and adds the aliases of every author to
// "aliases.tbl". Each table is opened once and written once. A list that yields no author
// record leaves "authors.tbl" as it was. When a line fails to parse, the aliases of the
// authors before it are kept and "authors.tbl" is left as it was; the error is rethrown.
// Returns the number of authors in the rebuilt table (0 when it was left alone).
int MergeAuthors(const std::vector<std::string>& lines, const std::string& dbFolder,
                 const AuthorMergeProgress& progress = {});

// The alias patterns: "cf_name" of the "aliases" rows of "config.tbl", in table order.
std::vector<std::string> ReadAliasPatterns(const std::string& dbFolder);

} // namespace folio
