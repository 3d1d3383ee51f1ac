/*
 * Implements TVtTxtTable. Open reads the whole file, under its path lock, into a header line and
 * raw rows. The navigation and field methods scan those rows through ReadField. Every change
 * passes beginChange, so writeBack writes the file at Release or from the destructor. The cursor
 * current_, eof_ and the optional filter column and value are shared by First, Next, Locate,
 * SetFilter and GetColumnValues, so each of these moves the cursor for the others. A file read
 * short at a NUL refuses every change.
 */
#include "table/TxtTable.h"

#include "io/Error.h"
#include "io/FileIO.h"
#include "io/PathLock.h"
#include "table/TableText.h"
#include "text/Cp1251.h"
#include "text/DecimalText.h"

#include <charconv>
#include <exception>

namespace folio {
namespace {

std::string tableName(const std::filesystem::path& file)
{
    // Gives the quoted file name for error messages, or a placeholder when the table has no file.
    return "\"" + (file.empty() ? std::string("(без файла)") : file.filename().string()) + "\"";
}

std::string valueText(const TVtTxtTable::Value& value)
{
    if (const auto* number = std::get_if<long long>(&value)) return std::to_string(*number);
    return std::get<std::string>(value);
}

} // namespace

// The count of exceptions in flight at construction lets the destructor tell unwinding that began
// after it from unwinding already under way.
TVtTxtTable::TVtTxtTable() : uncaughtAtCreation_(std::uncaught_exceptions()) {}

TVtTxtTable::TVtTxtTable(const std::filesystem::path& fileName)
    : uncaughtAtCreation_(std::uncaught_exceptions())
{
    if (!fileName.empty()) Open(fileName);
}

TVtTxtTable::~TVtTxtTable() noexcept(false)
{
    // During unwinding the operation failed: leave the file as it was.
    if (released_ || std::uncaught_exceptions() > uncaughtAtCreation_) return;
    Release();
}

void TVtTxtTable::Release()
{
    if (released_) return;
    released_ = true;
    // With no file name nothing is written; writeBack itself skips tables that were not changed.
    if (!fileName_.empty()) writeBack();
    // The lock is dropped only after the write, so no other table of the same file can read in
    // between.
    lock_.reset();
}

void TVtTxtTable::Abandon()
{
    released_ = true;
    lock_.reset();
}

void TVtTxtTable::beginChange()
{
    // Once the file was read short, any write would drop the rows after the NUL, so every change
    // is refused.
    if (readShort_)
        throw Error("Таблица \"" + fileName_.string() +
                    "\" повреждена: в ней есть нулевой байт, и строки после него не прочитаны. "
                    "Изменения не сохраняются, чтобы не потерять эти строки; исправьте файл вручную");
    changed_ = true;
}

void TVtTxtTable::writeBack()
{
    if (!changed_) return;
    std::string text;
    // Each line takes its text plus 2 bytes for CR LF, and reserving the sum builds the file text
    // in one allocation.
    size_t size = header_.size() + 2;
    for (const auto& row : rows_) size += row.size() + 2;
    text.reserve(size);
    text += header_;
    text += "\r\n";
    for (const auto& row : rows_) {
        text += row;
        text += "\r\n";
    }
    std::unique_ptr<PathLock> temporary;
    // When no lock is held, one is taken just for the duration of the write.
    if (!lock_) temporary = std::make_unique<PathLock>(fileName_);
    WriteFileAtomic(fileName_, text);
    changed_ = false;
}

void TVtTxtTable::Open(const std::filesystem::path& fileName)
{
    columns_.clear();
    // A table whose rows were all removed is not written back here.
    if (!rows_.empty() && !fileName_.empty()) writeBack();
    changed_ = false;

    // The previous file is done with; the new one is held until release. Never two at once.
    lock_.reset();
    lock_ = std::make_unique<PathLock>(fileName);
    std::string bytes;
    try {
        bytes = ReadWholeFile(fileName);
    } catch (...) {
        lock_.reset();
        throw;
    }
    rows_ = tabletext::SplitLines(tabletext::WithoutByteOrderMark(bytes));
    // This is checked on the raw bytes because SplitLines stops at the NUL, and the lost rows
    // cannot be seen afterwards.
    readShort_ = bytes.find('\0') != std::string::npos;
    fileName_ = fileName;
    released_ = false;
    current_ = 0;
    if (rows_.empty()) {
        header_.clear();
        eof_ = true;
        return;
    }
    // The first line is the header. For example, the text id TAB name CR LF 1 TAB x gives the
    // columns id and name and one row.
    header_ = std::move(rows_.front());
    rows_.erase(rows_.begin());
    columns_ = tabletext::SplitHeader(header_);
    eof_ = rows_.empty();
}

size_t TVtTxtTable::columnPosition(std::string_view column) const
{
    // Names compare case-insensitively in cp1251. An unknown name returns columns_.size(), which
    // ReadField reads as the row's last field.
    for (size_t i = 0; i < columns_.size(); ++i)
        if (cp1251::EqualNoCase(columns_[i], column)) return i;
    return columns_.size();
}

const std::string& TVtTxtTable::currentRowText() const
{
    if (current_ < 0 || current_ >= static_cast<int>(rows_.size()))
        throw Error("Таблица " + tableName(fileName_) + ": нет текущей строки (строка " +
                    std::to_string(current_) + " вне списка из " + std::to_string(rows_.size()) +
                    " строк)");
    return rows_[static_cast<size_t>(current_)];
}

long long TVtTxtTable::integerField(int row, std::string_view column) const
{
    const std::string_view field =
        tabletext::ReadField(rows_[static_cast<size_t>(row)], columnPosition(column));
    long long number = 0;
    if (!ParseDecimalInteger(field, number))
        throw Error("Таблица " + tableName(fileName_) + ": значение \"" + cp1251::ToUtf8(field) +
                    "\" в столбце \"" + cp1251::ToUtf8(column) + "\" (строка " +
                    std::to_string(row + 1) + ") не является числом");
    return number;
}

bool TVtTxtTable::fieldMatches(int row, std::string_view column, const Value& value) const
{
    if (const auto* text = std::get_if<std::string>(&value))
        return tabletext::ReadField(rows_[static_cast<size_t>(row)], columnPosition(column)) == *text;
    return integerField(row, column) == std::get<long long>(value);
}

void TVtTxtTable::First()
{
    current_ = 0;
    eof_ = rows_.empty();
    // Without a filter the cursor just goes to row 0; with a filter it moves on to the first
    // matching row.
    if (!filtered_ || eof_) return;
    const int n = static_cast<int>(rows_.size());
    while (current_ < n && !fieldMatches(current_, filterColumn_, filterValue_)) ++current_;
    eof_ = current_ >= n;
}

void TVtTxtTable::Next()
{
    if (eof_) return;
    const int n = static_cast<int>(rows_.size());
    ++current_;
    if (filtered_)
        while (current_ < n && !fieldMatches(current_, filterColumn_, filterValue_)) ++current_;
    if (current_ >= n) {
        eof_ = true;
        // At the end the cursor is parked on the last row rather than past it.
        current_ = n - 1;
    }
}

void TVtTxtTable::Delete()
{
    if (readShort_) beginChange(); // refused even where it would change nothing
    if (rows_.empty()) return;
    currentRowText(); // fails when there is no current row
    beginChange();
    rows_.erase(rows_.begin() + current_);
    // Without a filter, a following Next lands on the row that moved into the deleted row's place;
    // deleting row 0 leaves current_ at -1.
    --current_;
    if (filtered_) {
        // Copy first: SetFilter takes the column by reference into the member.
        const std::string column = filterColumn_;
        const Value value = filterValue_;
        // Running the filter again recounts the matches and puts the cursor on the first one.
        SetFilter(column, value);
    } else {
        // eof_ is set when the row before the deleted one is now the last row.
        eof_ = current_ == static_cast<int>(rows_.size()) - 1;
    }
}

int TVtTxtTable::RecordCount() const
{
    if (rows_.empty()) return 0;
    // filteredCount_ is the count SetFilter took; AppendRecord and Delete recount it after every
    // change they make under a filter.
    return filtered_ ? filteredCount_ : static_cast<int>(rows_.size());
}

void TVtTxtTable::AppendRecord(const std::vector<std::string>& values)
{
    // A table with no file name takes no rows.
    if (fileName_.empty()) return;
    std::string line;
    for (size_t i = 0; i < columns_.size(); ++i) {
        // A missing value becomes an empty field, and values beyond the column count are dropped.
        // For example, two columns and the single value a give the line a followed by a TAB.
        const std::string value = i < values.size() ? values[i] : std::string();
        if (!tabletext::IsStorableValue(value))
            throw Error("Таблица " + tableName(fileName_) + ": значение столбца \"" +
                        cp1251::ToUtf8(columns_[i]) +
                        "\" содержит табуляцию, перевод строки или нулевой байт и не может быть сохранено");
        if (i > 0) line += '\t';
        line += value;
    }
    beginChange();
    rows_.push_back(std::move(line));
    if (filtered_) {
        const std::string column = filterColumn_;
        const Value value = filterValue_;
        SetFilter(column, value);
    }
}

bool TVtTxtTable::Locate(std::string_view column, const Value& value)
{
    // Locate moves the shared cursor: on a match the cursor stays there, and a filter in force
    // limits the search to the filtered rows.
    for (First(); !eof_; Next())
        if (fieldMatches(current_, column, value)) return true;
    return false;
}

std::string TVtTxtTable::GetValue(std::string_view column) const
{
    return std::string(tabletext::ReadField(currentRowText(), columnPosition(column)));
}

long long TVtTxtTable::GetInteger(std::string_view column) const
{
    currentRowText();
    return integerField(current_, column);
}

bool TVtTxtTable::ValueEquals(std::string_view column, const Value& value) const
{
    currentRowText();
    return fieldMatches(current_, column, value);
}

void TVtTxtTable::SetValue(std::string_view column, const Value& value)
{
    if (readShort_) beginChange(); // refused even where it would change nothing
    if (rows_.empty()) return;
    // An integer is stored in its decimal form.
    const std::string text = valueText(value);
    if (!tabletext::IsStorableValue(text))
        throw Error("Таблица " + tableName(fileName_) + ": значение столбца \"" +
                    cp1251::ToUtf8(column) +
                    "\" содержит табуляцию, перевод строки или нулевой байт и не может быть сохранено");
    const std::string& row = currentRowText();
    const size_t position = columnPosition(column);
    // Unlike a read, a write to a column the table lacks would overwrite the last field.
    if (position == columns_.size())
        throw Error("Таблица " + tableName(fileName_) + ": нет столбца \"" + cp1251::ToUtf8(column) +
                    "\", значение не записано");
    beginChange();
    rows_[static_cast<size_t>(current_)] = tabletext::ReplaceField(row, position, text);
}

void TVtTxtTable::SetFilter(std::string_view column, const Value& value)
{
    filterColumn_ = std::string(column);
    filterValue_ = value;
    filtered_ = true;
    int count = 0;
    // The count is taken by walking the filtered cursor, and then the cursor is rewound to the
    // first match.
    for (First(); !eof_; Next()) ++count;
    filteredCount_ = count;
    First();
}

// The cursor stays where it is; the next First walks all rows again.
void TVtTxtTable::ClearFilter() { filtered_ = false; }

void TVtTxtTable::GetColumnValues(std::string_view column, std::vector<std::string>& list)
{
    list.clear();
    // This walks the shared cursor, so a filter in force restricts the list, and the cursor ends
    // at the last row it visited.
    for (First(); !eof_; Next()) list.push_back(GetValue(column));
}

void TVtTxtTable::Clear()
{
    // Clear counts as a change, so release writes a file that holds the header only.
    beginChange();
    rows_.clear();
    current_ = 0;
    eof_ = true;
    filtered_ = false;
}

void TVtTxtTable::CreateTable(const std::filesystem::path& fileName, const std::vector<std::string>& columns)
{
    rows_.clear();
    current_ = 0;
    eof_ = true;
    filtered_ = false;
    released_ = false;
    readShort_ = false;
    changed_ = true; // a new file: written at release even without rows
    // Never two files at once: the one held before is let go first.
    if (!lock_ || fileName != fileName_) lock_.reset();
    // When the same file is already locked, its lock is kept instead of being dropped and taken
    // again; an empty name takes no lock.
    if (!fileName.empty() && !lock_) lock_ = std::make_unique<PathLock>(fileName);
    fileName_ = fileName;
    columns_ = columns;
    header_.clear();
    // The header is the column names joined by TABs.
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) header_ += '\t';
        header_ += columns[i];
    }
}

} // namespace folio
