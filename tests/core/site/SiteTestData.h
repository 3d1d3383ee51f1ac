#pragma once
// A database folder for the site exchange tests: the tables the reference-list merge reads
// and writes, in cp1251, written from UTF-8 test text.

#include "TestFiles.h"
#include "text/Cp1251.h"

#include <string>
#include <vector>

namespace sitetest {

inline std::string cp(const std::string& utf8) { return folio::cp1251::FromUtf8(utf8); }

// Table text from UTF-8 lines (header first), each line ended with CR LF.
inline std::string table(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& l : lines) text += cp(l) + "\r\n";
    return text;
}

struct Database {
    testsupport::TempDir dir;
    std::string db = dir.str();

    explicit Database(const std::vector<std::string>& aliasPatterns = {"F N", "N F", "F C"})
    {
        std::vector<std::string> config{"id_config\tcf_name\tcf_value", "site\tproxyenabled\t0"};
        for (const auto& p : aliasPatterns) config.push_back("aliases\t" + p + "\tобразец");
        config.push_back("header\t1\tЗаголовок");
        write("config.tbl", config);
        write("authors.tbl", {"id_authors\tat_name\tat_prefix", "900\tСтарый А.\tstara"});
        write("aliases.tbl", {"id_authors\tal_name", "900\tСтарый Автор"});
        write("series.tbl", {"id_series\tsr_name", "1\tСтарая серия"});
        write("genres.tbl", {"id_genres\tgn_name", "10\tПроза"});
    }
    void write(const std::string& name, const std::vector<std::string>& lines)
    {
        testsupport::writeFile(dir / name, table(lines));
    }
    std::string read(const std::string& name) const { return testsupport::readFile(dir / name); }
};

} // namespace sitetest
