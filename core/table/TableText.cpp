/*
 * Text helpers for the table format. They split a file's text into lines, strip a leading
 * byte-order mark, and split, read or replace the TAB-separated fields of one raw row. None of
 * them keeps state: they read string views and return new strings or views, and the caller decides
 * what to store.
 */
#include "table/TableText.h"

namespace folio::tabletext {

std::vector<std::string> SplitLines(std::string_view text)
{
    // Everything from the first NUL on is dropped before splitting.
    if (auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
    std::vector<std::string> lines;
    size_t start = 0;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        // CR LF counts as one break: the LF is skipped so that it does not end an extra empty
        // line.
        if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // A last line without a break is kept; after a final break start equals n, so nothing is
    // added.
    if (start < n) lines.emplace_back(text.substr(start));
    return lines;
}

std::string_view WithoutByteOrderMark(std::string_view text)
{
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    return text;
}

std::vector<std::string> SplitHeader(std::string_view header)
{
    std::vector<std::string> names;
    size_t tab;
    while ((tab = header.find('\t')) != std::string_view::npos) {
        names.emplace_back(header.substr(0, tab));
        header.remove_prefix(tab + 1);
    }
    if (!header.empty()) names.emplace_back(header);
    return names;
}

std::string_view ReadField(std::string_view row, size_t k)
{
    std::string_view field;
    for (size_t i = 0; i <= k; ++i) {
        const size_t tab = row.find('\t');
        // For example, with row a TAB b and k 3, the second pass finds no TAB and returns b, the
        // row's last field.
        if (tab == std::string_view::npos) return row;
        field = row.substr(0, tab);
        row.remove_prefix(tab + 1);
    }
    return field;
}

std::string ReplaceField(std::string_view row, size_t k, std::string_view value)
{
    // Walk to field k; `start` is where the field being looked at begins.
    size_t start = 0;
    for (size_t i = 0; i < k; ++i) {
        const size_t tab = row.find('\t', start);
        if (tab == std::string_view::npos) break; // row ends before field k: replace the last field
        start = tab + 1;
    }
    // The field runs to the next TAB or to the row's end, and everything from that TAB on is kept
    // after the new value.
    const size_t end = row.find('\t', start);
    std::string out(row.substr(0, start));
    out += value;
    if (end != std::string_view::npos) out += row.substr(end);
    return out;
}

bool IsStorableValue(std::string_view value)
{
    // The explicit length 4 keeps the NUL in the set; a plain literal would end before it.
    return value.find_first_of(std::string_view("\t\r\n\0", 4)) == std::string_view::npos;
}

} // namespace folio::tabletext
