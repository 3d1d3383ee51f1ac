#pragma once
// A program folder in a temporary directory, laid out as the workbench expects it, with
// one project, and small helpers to write scripts that stand in for helper programs.

#include "TestFiles.h"
#include "settings/Folders.h"
#include "settings/IniFile.h"
#include "text/Cp1251.h"

#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace pipelinetest {

inline std::string Cp(const std::string& utf8) { return folio::cp1251::FromUtf8(utf8); }

class ProgramFolder {
public:
    ProgramFolder()
    {
        for (const char* sub : {"db", "projects/Project1", "source", "jobs/FTP"})
            std::filesystem::create_directories(dir_.path() / sub);
        testsupport::writeFile(dir_ / "db/authors.tbl", Cp("id_authors\tat_name\tat_prefix\r\n7\tПушкин А.\tabc\r\n"));
        testsupport::writeFile(dir_ / "db/config.tbl",
                               Cp("id_config\tcf_value\r\nheader\tШапка 1\r\nsite\tx\r\nheader\tШапка 2\r\n"));
        testsupport::writeFile(dir_ / "db/projects.tbl", Cp("id_projects\tpj_name\tpj_folder\tpj_closed\r\n1\tВойна и мир\tProject1\t0\r\n"));
        testsupport::writeFile(dir_ / "folioset.ini", "[folders]\r\n");
    }

    std::string Program() const { return dir_.str(); }
    std::string Db() const { return dir_.str() + "db/"; }
    std::string Project() const { return dir_.str() + "projects/Project1/"; }
    std::string Jobs() const { return dir_.str() + "jobs/FTP/"; }
    std::string Source() const { return dir_.str() + "source"; }
    folio::IniFile Config() const { return folio::IniFile(Project() + "project.cfg"); }
    std::filesystem::path operator/(const std::string& rel) const { return dir_ / rel; }

    // An executable shell script in the program folder.
    std::string Script(const std::string& name, const std::string& body) const
    {
        const std::string path = Program() + name;
        testsupport::writeFile(path, "#!/bin/sh\n" + body);
        ::chmod(path.c_str(), 0755);
        return path;
    }

private:
    testsupport::TempDir dir_;
};

} // namespace pipelinetest
