#include "site/ReferenceLists.h"

#include "io/Error.h"
#include "site/InternedSet.h"
#include "table/TxtTable.h"
#include "text/Capitals.h"
#include "text/Cp1251.h"
#include "text/DecimalText.h"
#include "text/TextLines.h"
#include "text/TextTrims.h"
#include "text/Transliterate.h"

#include <charconv>
#include <exception>
#include <unordered_set>

namespace folio {
namespace {

// A table value cannot hold a TAB; a name from the site that has one keeps a space instead.
std::string Storable(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c == '\t') c = ' ';
    return out;
}

std::string LatinCapitalsSmall(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Latin capitals made small, then a small Russian first letter made a capital.
std::string Capitalised(std::string_view text)
{
    std::string out = LatinCapitalsSmall(text);
    if (!out.empty()) out[0] = UpCaseCyrillic(out[0]);
    return out;
}

std::string Spaced(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i > 0) out += ' ';
        out += text[i];
    }
    return out;
}

// The ids of a table's id column, for lookups that give the answer of Locate with an
// integer: Locate scans from the first row and fails on the first field that is not a
// number, so only the ids above such a field can be found, and a search that does not find
// one of them fails there.
class IdIndex {
public:
    IdIndex(TVtTxtTable& table, std::string column) : table_(table), column_(std::move(column))
    {
        for (table_.First(); !table_.Eof(); table_.Next()) {
            try {
                ids_.insert(table_.GetInteger(column_));
            } catch (const Error&) {
                blocked_ = true;
                break;
            }
        }
    }

    bool Contains(long long id)
    {
        if (ids_.count(id)) return true;
        if (blocked_) table_.Locate(column_, id); // fails with the table's own message
        return false;
    }

    // A row appended below the fields a search fails on cannot be found any more.
    void Added(long long id)
    {
        if (!blocked_) ids_.insert(id);
    }

private:
    TVtTxtTable& table_;
    std::string column_;
    std::unordered_set<long long> ids_;
    bool blocked_ = false;
};


} // namespace

void StripMarkup(std::vector<std::string>& lines)
{
    const std::string text = JoinTextLines(lines);
    std::string out;
    out.reserve(text.size());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const char c = text[i];
        if (c == '<') {
            const size_t close = text.find('>', i + 1);
            if (close == std::string::npos) break;
            i = close + 1;
            continue;
        }
        if (c == '\r') {
            if (!out.empty() && out.back() != '\n') out += c;
        } else if (c == '\n') {
            if (!out.empty() && out.back() == '\r') out += c;
        } else {
            out += c;
        }
        ++i;
    }
    lines = SplitTextLines(out);
}

ListLine ParseListLine(std::string_view line)
{
    ListLine result;
    const size_t semicolon = line.find(';');
    if (semicolon == std::string_view::npos) return result;
    const std::string_view idText = line.substr(0, semicolon);
    if (!ParseDecimalInteger(idText, result.id))
        throw Error("\"" + cp1251::ToUtf8(idText) + "\" не является целым числом");
    // One piece: the first field; more: the last two.
    const std::string_view rest = line.substr(semicolon + 1);
    const size_t last = rest.rfind(';');
    if (last == std::string_view::npos) {
        result.first = rest;
        return result;
    }
    const size_t before = rest.rfind(';', last == 0 ? std::string_view::npos : last - 1);
    const size_t firstStart = last == 0 || before == std::string_view::npos ? 0 : before + 1;
    result.first = rest.substr(firstStart, last - firstStart);
    result.second = rest.substr(last + 1);
    return result;
}

void MergeList(const std::vector<std::string>& lines, const std::string& listName, const std::string& dbFolder)
{
    TVtTxtTable table(dbFolder + listName + ".tbl");
    const std::string idColumn = "id_" + listName;
    IdIndex index(table, idColumn);
    for (const std::string& line : lines) {
        const ListLine parsed = ParseListLine(line);
        if (parsed.id == 0) break;
        if (index.Contains(parsed.id)) continue;
        table.AppendRecord({std::to_string(parsed.id), Storable(TrimLeftBlanks(parsed.first))});
        index.Added(parsed.id);
    }
    table.Release();
}

std::string BuildAuthorAlias(std::string_view pattern, std::string_view surname, std::string_view givenName)
{
    std::string alias;
    for (const char c : pattern) {
        switch (c) {
        case 'F': alias += surname; break;
        case 'N': alias += givenName; break;
        case 'C':
            if (givenName.size() > 2) {
                alias += UpCaseCyrillic(givenName[0]);
                alias += '.';
            }
            break;
        case 'f': alias += Capitalised(surname); break;
        case 'n': alias += Capitalised(givenName); break;
        case 'G': alias += UpperCaseRu(surname); break;
        case 'M': alias += UpperCaseRu(givenName); break;
        case 'H': alias += LatinCapitalsSmall(surname); break;
        case 'B': alias += LatinCapitalsSmall(givenName); break;
        case 'J': alias += Spaced(UpperCaseRu(surname)); break;
        case 'V': alias += Spaced(UpperCaseRu(givenName)); break;
        case 'K': alias += Spaced(Capitalised(surname)); break;
        case 'X': alias += Spaced(Capitalised(givenName)); break;
        default: alias += c; break;
        }
    }
    return alias;
}

std::string AuthorDisplayName(std::string_view surname, std::string_view givenName)
{
    std::string name(surname);
    if (!givenName.empty()) {
        name += ' ';
        name += givenName[0];
        name += '.';
    }
    return name;
}

std::string AuthorPrefix(std::string_view surname, std::string_view givenName)
{
    std::string prefix;
    for (size_t i = 0; i < surname.size() && i < 4; ++i) prefix += TransliterateChar(surname.substr(i, 1));
    if (!givenName.empty()) prefix += TransliterateChar(givenName.substr(0, 1));
    return prefix;
}

std::vector<std::string> ReadAliasPatterns(const std::string& dbFolder)
{
    std::vector<std::string> patterns;
    TVtTxtTable config(dbFolder + "config.tbl");
    config.SetFilter("id_config", std::string("aliases"));
    config.GetColumnValues("cf_name", patterns);
    config.ClearFilter();
    config.Abandon(); // read only: "config.tbl" is edited by hand and left exactly as it is
    return patterns;
}

struct AuthorAliasWriter::State {
    std::vector<std::string> patterns;
    TVtTxtTable table;
    InternedTextSet aliases;
    std::vector<std::string> row = std::vector<std::string>(2); // reused for every appended row

    explicit State(size_t expectedAliases) : aliases(expectedAliases) {}
};

AuthorAliasWriter::AuthorAliasWriter(const std::string& dbFolder, std::vector<std::string> patterns,
                                     size_t expectedAuthors)
    : state_(std::make_unique<State>(expectedAuthors * patterns.size()))
{
    state_->patterns = std::move(patterns);
    if (state_->patterns.empty()) return;
    state_->table.Open(dbFolder + "aliases.tbl");
    for (state_->table.First(); !state_->table.Eof(); state_->table.Next())
        state_->aliases.Insert(state_->table.GetValue("al_name"));
}

AuthorAliasWriter::~AuthorAliasWriter() = default;

void AuthorAliasWriter::AddAuthorAliases(long long id, std::string_view surname, std::string_view givenName)
{
    std::vector<std::string>& row = state_->row;
    row[0].clear();
    for (const std::string& pattern : state_->patterns) {
        row[1] = Storable(BuildAuthorAlias(pattern, surname, givenName));
        if (!state_->aliases.Insert(row[1])) continue;
        if (row[0].empty()) row[0] = std::to_string(id);
        state_->table.AppendRecord(row);
    }
}

void AuthorAliasWriter::Release()
{
    if (!state_->patterns.empty()) state_->table.Release();
}

int MergeAuthors(const std::vector<std::string>& lines, const std::string& dbFolder, const AuthorMergeProgress& progress)
{
    if (progress.start) progress.start(static_cast<int>(lines.size()));
    // The author table must exist before anything is written (it is opened first).
    TVtTxtTable(dbFolder + "authors.tbl").Abandon();

    struct Author {
        long long id;
        std::string name, prefix;
    };
    std::vector<Author> authors;
    IdSet added(lines.size());
    authors.reserve(lines.size());
    std::exception_ptr failure;
    AuthorAliasWriter aliases(dbFolder, ReadAliasPatterns(dbFolder), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        ListLine parsed;
        try {
            parsed = ParseListLine(lines[i]);
        } catch (const Error&) {
            failure = std::current_exception();
            break;
        }
        if (parsed.id == 0) break;
        const std::string surname = Storable(TrimLeftBlanks(parsed.first));
        const std::string givenName = Storable(TrimLeftBlanks(parsed.second));
        if (!added.Insert(parsed.id)) continue;
        authors.push_back({parsed.id, AuthorDisplayName(surname, givenName), AuthorPrefix(surname, givenName)});
        aliases.AddAuthorAliases(parsed.id, surname, givenName);
        if (progress.advance) progress.advance(static_cast<int>(i));
    }
    // The aliases of the authors merged before a failing line stay, as each author's own
    // write would have left them.
    aliases.Release();
    if (failure) std::rethrow_exception(failure);
    // An answer without a single author record (an error page) leaves the table alone.
    if (authors.empty()) return 0;

    TVtTxtTable table(dbFolder + "authors.tbl");
    table.Clear();
    for (const Author& a : authors) table.AppendRecord({std::to_string(a.id), a.name, a.prefix});
    table.Release();
    return static_cast<int>(authors.size());
}

} // namespace folio
