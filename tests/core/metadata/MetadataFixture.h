#pragma once
// A database folder with small reference tables and one project folder, for the metadata
// rules. Table rows are given in UTF-8 and stored in cp1251.

#include "TestFiles.h"
#include "text/Cp1251.h"

#include <filesystem>
#include <string>
#include <vector>

namespace metadatatest {

inline std::string Cp(const std::string& utf8) { return folio::cp1251::FromUtf8(utf8); }
inline std::vector<std::string> Cps(const std::vector<std::string>& utf8)
{
    std::vector<std::string> out;
    for (const auto& s : utf8) out.push_back(Cp(s));
    return out;
}

struct MetadataFolder {
    testsupport::TempDir dir;
    std::string db = dir.str() + "db/";
    std::string project = dir.str() + "Project1/";

    MetadataFolder()
    {
        std::filesystem::create_directory(dir / "db");
        std::filesystem::create_directory(dir / "Project1");
        writeTable("authors.tbl", "id_authors\tat_name\tat_prefix",
                   {"12\tТолстой Л. Н.\ttolsl", "7\tАксаков С.\taksas", "30\tБулгаков М.\tbulgm"});
        writeTable("aliases.tbl", "id_authors\tal_name", {"12\tТолстой", "7\tАксаков", "12\tЛ. Толстой"});
        writeTable("genres.tbl", "id_genres\tgn_name", {"5\tПроза", "3\tДетектив", "9\tФантастика"});
        writeTable("series.tbl", "id_series\tsr_name", {"40\tЯ - сыщик", "41\tБиблиотека приключений"});
    }
    void writeTable(const std::string& name, const std::string& header, const std::vector<std::string>& rows) const
    {
        std::string text = header + "\r\n";
        for (const auto& row : rows) text += row + "\r\n";
        testsupport::writeFile(dir / "db" / name, Cp(text));
    }
    std::string table(const std::string& name) const { return testsupport::readFile(dir / "db" / name); }
    std::filesystem::path config() const { return dir / "Project1" / "project.cfg"; }
    std::string configText() const { return folio::cp1251::ToUtf8(testsupport::readFile(config())); }
};

} // namespace metadatatest
