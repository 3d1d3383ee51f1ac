#pragma once
// Reading the project list in "projects.tbl": the rows the tree shows and the folder of a
// project. Reads never write the table back. Names are cp1251.

#include "settings/Folders.h"

#include <functional>
#include <string>
#include <vector>

namespace folio {

struct ProjectRow {
    long long id = 0;
    std::string name;   // "pj_name"
    std::string folder; // the project folder: <projects>/<pj_folder>/; empty when "pj_folder" is no plain name
    bool closed = false;
};

// Hands every row of "projects.tbl" to `visit`, in table order. A row whose "id_projects"
// or "pj_closed" is not a number fails with folio::Error after the rows before it were
// handed over, so a caller keeps what it built from them.
void ForEachProjectRow(const Folders& folders, const std::function<void(const ProjectRow&)>& visit);

// The names of the entries of the [authors], [genres] and [series] sections of a project
// folder's "project.cfg" (the keys decoded, see metadata/ChoiceKey.h), in file order. A
// missing file or an empty folder lists nothing.
struct ProjectChoiceKeys {
    std::vector<std::string> authors, genres, series;
};
ProjectChoiceKeys ReadProjectChoiceKeys(const std::string& projectFolder);

} // namespace folio
