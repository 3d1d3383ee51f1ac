#pragma once
// A throw-away program folder for window tests: "db/" with the tables the window reads,
// "projects/", and helpers to add projects as the workbench lays them out.

#include "MainForm.h"
#include "ScriptedDialogs.h"
#include "TestFiles.h"
#include "WindowLookup.h"

#include <QString>

#include <memory>

class ProgramFolderFixture {
public:
    testsupport::TempDir dir;
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();

    ProgramFolderFixture()
    {
        std::filesystem::create_directories(dir / "db");
        std::filesystem::create_directories(dir / "projects");
        testsupport::writeFile(dir / "db" / "projects.tbl", "id_projects\tpj_name\tpj_folder\tpj_closed\r\n");
        // The site's reference lists, empty, as a program folder without a first download has them.
        testsupport::writeFile(dir / "db" / "authors.tbl", "id_authors\tat_name\tat_prefix\r\n");
        testsupport::writeFile(dir / "db" / "aliases.tbl", "id_authors\tal_name\r\n");
        testsupport::writeFile(dir / "db" / "genres.tbl", "id_genres\tgn_name\r\n");
        testsupport::writeFile(dir / "db" / "series.tbl", "id_series\tsr_name\r\n");
    }

    // A test fails when the dialogs' script was not followed.
    ~ProgramFolderFixture() { dialogs->verify(); }
    ProgramFolderFixture(const ProgramFolderFixture&) = delete;
    ProgramFolderFixture& operator=(const ProgramFolderFixture&) = delete;

    std::filesystem::path db(const std::string& file) const { return dir.path() / "db" / file; }
    std::filesystem::path project(int id) const { return dir.path() / "projects" / ("Project" + std::to_string(id)); }

    // Appends a project row (name in cp1251) and creates its folder with the given "project.cfg".
    void addProject(int id, const std::string& name, bool closed = false, const std::string& config = "")
    {
        std::string table = testsupport::readFile(db("projects.tbl"));
        table += std::to_string(id) + "\t" + name + "\tProject" + std::to_string(id) + "\t" + (closed ? "1" : "0") + "\r\n";
        testsupport::writeFile(db("projects.tbl"), table);
        std::filesystem::create_directories(project(id));
        if (!config.empty()) testsupport::writeFile(project(id) / "project.cfg", config);
    }

    MainFormOptions options() const
    {
        return {QString::fromStdString((dir.path() / "folioset").string()), dialogs, {}, {}};
    }
};
