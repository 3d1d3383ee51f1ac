// Fuzz target: settings files of any bytes read and written key by key. Besides crashes and
// sanitizer findings it checks what the settings promise: a written key reads back as written;
// a write changes no other key; a deleted key reads as its default; a file that holds a NUL
// refuses every write and stays as it was; reading writes nothing.
#include "io/Error.h"
#include "settings/IniFile.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

void Check(bool ok, const char* what)
{
    if (ok) return;
    std::fprintf(stderr, "settings promise broken: %s\n", what);
    std::abort();
}

std::string ReadBytes(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

constexpr const char* kMissing = "\x01missing";

// Every key of every section the file lists, with the value a read gives.
std::map<std::pair<std::string, std::string>, std::string> Snapshot(const folio::IniFile& ini,
                                                                  const std::vector<std::string>& sections)
{
    std::map<std::pair<std::string, std::string>, std::string> values;
    for (const std::string& section : sections)
        for (const std::string& key : ini.ReadSection(section))
            values[{section, key}] = ini.ReadString(section, key, kMissing);
    return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("fuzz-ini-" + std::to_string(::getpid()) + ".ini");
    // The last bytes choose the section, key and value written; the rest is the file.
    const size_t tail = std::min<size_t>(size, 3);
    const std::string bytes(reinterpret_cast<const char*>(data), size - tail);
    const std::string choice(reinterpret_cast<const char*>(data) + size - tail, tail);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    folio::IniFile ini(file);

    // The sections named in the file, as the reader sees them (first line of "[name]" kind).
    std::vector<std::string> sections{"options", "s"};
    for (size_t at = bytes.find('['); at != std::string::npos && sections.size() < 8; at = bytes.find('[', at + 1)) {
        const size_t close = bytes.find_first_of("]\r\n", at);
        if (close != std::string::npos && bytes[close] == ']') sections.push_back(bytes.substr(at + 1, close - at - 1));
    }
    const auto before = Snapshot(ini, sections);
    for (const auto& [where, value] : before) (void)ini.ReadInteger(where.first, where.second, 7);
    Check(ReadBytes(file) == bytes, "reading wrote the file");

    const std::string section = choice.size() > 0 && choice[0] % 2 ? sections[static_cast<unsigned char>(choice[0]) % sections.size()] : "options";
    const std::string key = "k" + std::to_string(choice.size() > 1 ? static_cast<unsigned char>(choice[1]) % 4 : 0);
    // Values an editor really stores: blanks at either end, quotes, a BOM's bytes, "=" and ";".
    static const char* const kValues[] = {"va", " книга.txt", "книга.txt ", "\"Тихий Дон\" и другие", "\"q\"", "'q'",
                                          "\"", "  ", "\xEF\xBB\xBF[options]", "a=b ; c", "\t x \t", " ", "v ", "\"\"", "\" v \"", "a\"b\"c"};
    const std::string value = choice.size() > 2 ? kValues[static_cast<unsigned char>(choice[2]) % std::size(kValues)] : "va";
    bool refused = false;
    try {
        ini.WriteString(section, key, value);
    } catch (const folio::Error&) {
        refused = true;
    }
    const bool readShort = bytes.find('\0') != std::string::npos;
    const bool storableSection = section.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
    if (readShort || !storableSection) {
        Check(refused, "a write that could not be kept was accepted");
        Check(ReadBytes(file) == bytes, "a refused write changed the file");
        return 0;
    }
    Check(!refused, "a write was refused");
    Check(ini.ReadString(section, key, kMissing) == value, "a written key reads back");
    auto after = Snapshot(ini, sections);
    for (const auto& [where, old] : before) {
        // Keys whose names differ from the written one keep their values.
        if (SameName(where.second, key)) continue;
        const auto it = after.find(where);
        Check(it != after.end() && it->second == old, "a write changed another key");
    }
    ini.DeleteKey(section, key);
    bool hadKey = false; // a second key of that name would read now
    for (const auto& [where, old] : before) hadKey = hadKey || SameName(where.second, key);
    Check(hadKey || ini.ReadString(section, key, kMissing) == std::string(kMissing), "a deleted key reads as its default");
    return 0;
}
