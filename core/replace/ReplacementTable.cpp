/*
 * Runs a project's replacement tables over cp1251 text, row by row in table order. Each row
 * compiles its own Expression and replaces over the whole text, and every row of one run shares a
 * single ReplaceBounds. ApplyReplacementRows joins the lines into one text before each row and
 * splits them again after it, and it adds the table name and the row number to any failure.
 */
#include "replace/ReplacementTable.h"

#include "io/Error.h"
#include "replace/Cp1251Regex.h"
#include "text/TextLines.h"

namespace folio {

namespace {

regex::ReplaceBounds BoundsOf(const ReplacementLimits& limits)
{
    regex::ReplaceBounds bounds;
    bounds.search = limits.search;
    // The deadline is fixed once here, so all rows of a run share one time budget rather than each
    // row getting its own.
    bounds.deadline = std::chrono::steady_clock::now() + limits.timeBudget;
    bounds.maxResultBytes = limits.maxTextBytes;
    return bounds;
}

} // namespace

std::string ApplyReplacements(std::string text, std::span<const ReplacementRow> rows, const ReplacementLimits& limits)
{
    const regex::ReplaceBounds bounds = BoundsOf(limits);
    for (const auto& [expression, value] : rows) {
        // An empty expression is skipped, so it adds nothing to the cost of the run.
        if (expression.empty()) continue;
        text = regex::Expression(expression).ReplaceAll(text, value, bounds);
    }
    return text;
}

void ApplyReplacementRows(std::vector<std::string>& lines, std::span<const ReplacementRow> rows,
                          const ReplacementLimits& limits, std::string_view tableName)
{
    const regex::ReplaceBounds bounds = BoundsOf(limits);
    size_t number = 0;
    for (const ReplacementRow& row : rows) {
        // Counted before the empty check, so the numbers in messages match the table's own rows,
        // starting at 1.
        ++number;
        std::string text = JoinTextLines(lines);
        if (!row.first.empty()) {
            try {
                text = regex::Expression(row.first).ReplaceAll(text, row.second, bounds);
            } catch (const Error& e) {
                // An empty name drops the quoted part entirely, rather than printing "".
                const std::string table = tableName.empty() ? std::string() : " \"" + std::string(tableName) + "\"";
                throw Error("Таблица замен" + table + ", строка " + std::to_string(number) + ": " + e.what() +
                            ". Обработка остановлена.");
            }
        }
        // Reached only when the row succeeded, so a throw leaves `lines` as the earlier rows made
        // them.
        lines = SplitTextLines(text);
    }
}

void ApplyReplacementTable(const std::filesystem::path& tableFile, std::vector<std::string>& lines,
                           const ReplacementLimits& limits)
{
    // The rows are read and the table released before the (possibly long) replacing: the
    // window may save the grids into this file meanwhile, and a late write-back of what was
    // read here would undo that.
    const auto rows = LoadReplacementRows(tableFile.string());
    if (rows) ApplyReplacementRows(lines, *rows, limits, tableFile.filename().string());
}

void ApplyReplacementTable(const std::string& projectFolder, std::string_view tableName,
                           std::vector<std::string>& lines)
{
    if (projectFolder.empty()) return;
    // Concatenated directly, so the folder must end with its separator; default limits apply.
    ApplyReplacementTable(std::filesystem::path(projectFolder + std::string(tableName)), lines);
}

} // namespace folio
