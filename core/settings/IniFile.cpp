/*
 * Reads and edits INI settings files by loading the whole file into a Document of classified
 * lines, looking sections and keys up in it, and, for writes, changing or erasing lines and saving
 * the full text back. Every public operation loads the file afresh, under the PathLock of its path
 * except in ReadSections. Writes check their input before they take the lock. Lines keep the text
 * they were read with, so comments, blank lines and unrecognised lines survive a rewrite.
 * ParseIniInteger holds the number rules that ReadInteger and ReadBool build on.
 */
#include "settings/IniFile.h"

#include "io/Error.h"
#include "io/FileIO.h"
#include "io/PathLock.h"
#include "table/TableText.h"
#include "text/Cp1251.h"

#include <charconv>
#include <climits>
#include <optional>

namespace folio {
namespace {

// Only spaces and tabs are trimmed; a stray CR or other control byte stays part of the text.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// One line of the file, classified once; the text stays as it was read.
struct Line {
    enum Kind { Other, Section, Key } kind = Other;
    std::string text;
    std::string_view name() const
    {
        // For "[ Main ]" the name is "Main"; a header with no ']' takes everything after '['.
        const std::string_view t = trim(text);
        if (kind == Section) {
            const size_t close = t.find(']');
            return trim(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
        }
        // A Key line always holds '=', so the name is the trimmed text before the first one.
        return trim(t.substr(0, t.find('=')));
    }
    std::string_view value() const
    {
        // Everything after the first '=' is the value, so "a=b=c" reads as "b=c".
        std::string_view v = trim(std::string_view(text).substr(text.find('=') + 1));
        // Matching outer quotes are removed, so "'x y'" reads as "x y"; a lone quote or mismatched
        // pair stays.
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.substr(1, v.size() - 2);
        return v;
    }
};

struct Document {
    std::vector<Line> lines;
    bool readShort = false; // a NUL ended the text: the lines after it were not read

    static Document load(const std::filesystem::path& file)
    {
        Document doc;
        const auto bytes = ReadFileIfExists(file);
        // A missing file loads as an empty document, so reads give their defaults and a write
        // creates the file.
        if (!bytes) return doc;
        doc.readShort = bytes->find('\0') != std::string::npos;
        for (auto& text : tabletext::SplitLines(*bytes)) {
            Line line;
            const std::string_view t = trim(text);
            // Lines starting with ';' never count as keys, and a line with no '=' stays Other,
            // kept as written.
            if (!t.empty() && t.front() == '[') line.kind = Line::Section;
            else if (!t.empty() && t.front() != ';' && t.find('=') != std::string_view::npos) line.kind = Line::Key;
            line.text = std::move(text);
            doc.lines.push_back(std::move(line));
        }
        return doc;
    }

    std::string text() const
    {
        std::string out;
        for (const auto& line : lines) {
            out += line.text;
            // Every line is written with CRLF, including the last, whatever endings the file had.
            out += "\r\n";
        }
        return out;
    }

    // Index of the first section of that name, or nothing.
    std::optional<size_t> findSection(std::string_view section) const
    {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].kind == Line::Section && cp1251::EqualNoCase(lines[i].name(), trim(section))) return i;
        return std::nullopt;
    }

    // One past the section's last line.
    size_t sectionEnd(size_t sectionIndex) const
    {
        size_t i = sectionIndex + 1;
        while (i < lines.size() && lines[i].kind != Line::Section) ++i;
        return i;
    }

    std::optional<size_t> findKey(std::string_view section, std::string_view key) const
    {
        const auto s = findSection(section);
        if (!s) return std::nullopt;
        for (size_t i = *s + 1, end = sectionEnd(*s); i < end; ++i)
            if (lines[i].kind == Line::Key && cp1251::EqualNoCase(lines[i].name(), trim(key))) return i;
        return std::nullopt;
    }
};

void requireStorable(const std::filesystem::path& file, std::string_view what)
{
    // The explicit length of 3 keeps the NUL in the searched set; any of these bytes would break
    // the line structure on the next load.
    if (what.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        throw Error("Не удаётся записать \"" + file.filename().string() +
                    "\": значение содержит перевод строки или нулевой байт");
}

// Writing back a file read short would drop every line after its NUL.
void save(const std::filesystem::path& file, const Document& doc)
{
    // Refusing the save leaves the file exactly as it was.
    if (doc.readShort)
        throw Error("Файл настроек \"" + file.string() +
                    "\" повреждён: в нём есть нулевой байт, и строки после него не прочитаны. "
                    "Изменения не сохраняются, чтобы не потерять эти строки; исправьте файл вручную");
    WriteFileAtomic(file, doc.text());
}

} // namespace

bool ParseIniInteger(std::string_view text, int& value)
{
    text = trim(text);
    bool negative = false;
    // The sign is taken before the prefix, so "-$10" and "-0x10" both give -16.
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (!text.empty() && text.front() == '$') {
        base = 16;
        text.remove_prefix(1);
    } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) return false;
    long long magnitude = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    // Trailing text or a magnitude beyond long long fails the whole parse.
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    const long long signedValue = negative ? -magnitude : magnitude;
    // Hexadecimal values may spell a negative number in two's complement, as 32-bit readers do.
    if (base == 16 && signedValue > INT_MAX && signedValue <= UINT_MAX) {
        value = static_cast<int>(static_cast<unsigned>(signedValue));
        return true;
    }
    if (signedValue < INT_MIN || signedValue > INT_MAX) return false;
    value = static_cast<int>(signedValue);
    return true;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    PathLock lock(file_);
    const Document doc = Document::load(file_);
    const auto i = doc.findKey(section, key);
    return std::string(i ? doc.lines[*i].value() : defaultValue);
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const
{
    // An empty default makes a missing key fail to parse and so fall back to defaultValue.
    const std::string text = ReadString(section, key, "");
    int value = 0;
    return ParseIniInteger(text, value) ? value : defaultValue;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const
{
    // A value like "abc" fails to parse, and the default comes back unchanged as 1 or 0.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const
{
    PathLock lock(file_);
    const Document doc = Document::load(file_);
    std::vector<std::string> keys;
    if (const auto s = doc.findSection(section))
        for (size_t i = *s + 1, end = doc.sectionEnd(*s); i < end; ++i)
            if (doc.lines[i].kind == Line::Key) keys.emplace_back(doc.lines[i].name());
    return keys;
}

std::vector<std::vector<std::string>> IniFile::ReadSections(const std::vector<std::string_view>& sections) const
{
    const Document doc = Document::load(file_);
    std::vector<std::vector<std::string>> lists(sections.size());
    for (size_t n = 0; n < sections.size(); ++n)
        if (const auto s = doc.findSection(sections[n]))
            for (size_t i = *s + 1, end = doc.sectionEnd(*s); i < end; ++i)
                if (doc.lines[i].kind == Line::Key) lists[n].emplace_back(doc.lines[i].name());
    return lists;
}

bool IniFile::SectionExists(std::string_view section) const
{
    PathLock lock(file_);
    return Document::load(file_).findSection(section).has_value();
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const
{
    PathLock lock(file_);
    return Document::load(file_).findKey(section, key).has_value();
}

namespace {

void setKey(Document& doc, std::string_view section, std::string_view key, std::string_view value)
{
    if (const auto i = doc.findKey(section, key)) {
        Line& line = doc.lines[*i];
        // The name keeps the case it has in the file, and spacing around '=' and any quotes the
        // old value had are dropped.
        line.text = std::string(line.name()) + "=" + std::string(value);
        return;
    }
    // Names are read trimmed: they are written so.
    Line line{Line::Key, std::string(trim(key)) + "=" + std::string(value)};
    if (const auto s = doc.findSection(section)) {
        // After the section's last non-blank line, so blank separators stay in place.
        size_t at = doc.sectionEnd(*s);
        while (at > *s + 1 && trim(doc.lines[at - 1].text).empty()) --at;
        doc.lines.insert(doc.lines.begin() + static_cast<long>(at), std::move(line));
    } else {
        // A missing section is appended at the end of the file with the new key under it.
        doc.lines.push_back({Line::Section, "[" + std::string(trim(section)) + "]"});
        doc.lines.push_back(std::move(line));
    }
}

} // namespace

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    WriteStrings(section, {{std::string(key), std::string(value)}});
}

void IniFile::WriteStrings(std::string_view section,
                           const std::vector<std::pair<std::string, std::string>>& keyValues)
{
    // All checks come before the lock and the load, so one bad value leaves the file untouched.
    requireStorable(file_, section);
    for (const auto& [key, value] : keyValues) {
        requireStorable(file_, key);
        requireStorable(file_, value);
    }
    PathLock lock(file_);
    Document doc = Document::load(file_);
    // A key given twice is found by the second setKey call and rewritten, so the last value wins.
    for (const auto& [key, value] : keyValues) setKey(doc, section, key, value);
    save(file_, doc);
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value)
{
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

void IniFile::DeleteKey(std::string_view section, std::string_view key)
{
    PathLock lock(file_);
    Document doc = Document::load(file_);
    const auto i = doc.findKey(section, key);
    // Nothing to delete means no write, so a file read short is not reported here.
    if (!i) return;
    doc.lines.erase(doc.lines.begin() + static_cast<long>(*i));
    save(file_, doc);
}

void IniFile::EraseSection(std::string_view section)
{
    PathLock lock(file_);
    Document doc = Document::load(file_);
    const auto s = doc.findSection(section);
    if (!s) return;
    // The header, its keys and any blank lines or comments up to the next header all go.
    doc.lines.erase(doc.lines.begin() + static_cast<long>(*s),
                    doc.lines.begin() + static_cast<long>(doc.sectionEnd(*s)));
    save(file_, doc);
}

} // namespace folio
