#pragma once
// "pj_folder" of "projects.tbl" is edited by hand at times. Only one plain name inside the
// projects folder is a project folder: anything else ("../../x", "", "a/b") could make the
// program read, write or delete outside the projects folder, so it is taken as no folder.

#include <string_view>

namespace folio {

inline bool IsPlainFolderName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

} // namespace folio
