// Fuzz target: the table store reading any bytes and writing them back. Besides crashes and
// sanitizer findings it checks what the store promises: a table only read is never written;
// a changed table is written as its header and rows, each ended by CR LF, and reads back the
// same; a table that holds a NUL refuses every change and stays as it was.
#include "io/Error.h"
#include "table/TableText.h"
#include "table/TxtTable.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void Check(bool ok, const char* what)
{
    if (ok) return;
    std::fprintf(stderr, "table store promise broken: %s\n", what);
    std::abort();
}

const std::filesystem::path& TableFile()
{
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("fuzz-table-" + std::to_string(::getpid()) + ".tbl");
    return file;
}

void WriteBytes(const std::filesystem::path& p, const std::string& bytes)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path& file = TableFile();
    WriteBytes(file, bytes);
    const bool readShort = bytes.find('\0') != std::string::npos;
    const std::vector<std::string> lines = folio::tabletext::SplitLines(bytes);

    // Only read: every field of every row, searches by text and by number.
    {
        folio::TVtTxtTable t(file);
        Check(static_cast<size_t>(t.RowCount()) + (lines.empty() ? 0 : 1) == lines.size(), "row count");
        for (; !t.Eof(); t.Next())
            for (const std::string& column : t.Columns()) (void)t.GetValue(column);
        for (const std::string& column : t.Columns()) {
            t.Locate(column, std::string("x"));
            try {
                t.Locate(column, 1LL);
            } catch (const folio::Error&) { // a field that is not a number
            }
        }
    }
    Check(ReadBytes(file) == bytes, "a table only read was written");

    // One change of each kind, then the release; the expected file follows the same steps on
    // the lines as read.
    std::vector<std::string> rows(lines.begin() + (lines.empty() ? 0 : 1), lines.end());
    const std::string header = lines.empty() ? std::string() : lines.front();
    bool refused = false;
    size_t columns = 0;
    try {
        folio::TVtTxtTable t(file);
        columns = t.Columns().size();
        std::string appended;
        std::vector<std::string> values;
        for (size_t i = 0; i < columns; ++i) {
            values.push_back("v" + std::to_string(i));
            appended += (i ? "\t" : "") + values.back();
        }
        t.AppendRecord(values);
        rows.push_back(appended);
        if (t.RowCount() > 1) {
            t.First();
            t.Delete();
            rows.erase(rows.begin());
        }
        if (columns > 0) {
            t.First();
            t.SetValue(t.Columns().front(), std::string("changed"));
            rows.front() = folio::tabletext::ReplaceField(rows.front(), 0, "changed");
        }
    } catch (const folio::Error&) {
        refused = true;
    }
    if (readShort) {
        Check(refused, "a table read short accepted a change");
        Check(ReadBytes(file) == bytes, "a table read short was written");
        return 0;
    }
    Check(!refused, "a change of a whole table was refused");
    std::string expected = header + "\r\n";
    for (const std::string& row : rows) expected += row + "\r\n";
    const std::string written = ReadBytes(file);
    Check(written == expected, "a changed table is its header and rows, each ended by CR LF");

    // What was written reads back as written.
    {
        folio::TVtTxtTable t(file);
        Check(t.Header() == header, "the header reads back");
        Check(static_cast<size_t>(t.RowCount()) == rows.size(), "the rows read back");
        if (columns > 0) Check(t.GetValue(t.Columns().front()) == "changed", "the changed field reads back");
    }
    Check(ReadBytes(file) == written, "a table only read was written");
    return 0;
}
