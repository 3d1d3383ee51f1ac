#pragma once
// The title a book carries inside its PDB and zTXT files: built from the name template
// ([options] "nametpl" of the settings file, "%A - %N" by default) out of the first author
// and the project's name, at most 30 characters, kept in [options] "title" of "project.cfg".
// Texts are cp1251.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace folio {

inline constexpr size_t kTitleLength = 30;

// The author as the title names him: a name ending in "." loses its third character from
// the end, so "Толстой Л. Н." becomes "Толстой Л.Н.".
std::string TitleAuthor(std::string_view authorName);

// The template read left to right: "%A" gives the author, "%N" the name, "%" and any other
// character give nothing (a "%" at the very end too), every other character stands for itself.
std::string ExpandNameTemplate(std::string_view nameTemplate, std::string_view author, std::string_view name);

// The title of a project: the template expanded with TitleAuthor of the first author (or
// "не указан" when the project has none) and the project's name, cut to 30 characters.
std::string BuildTitle(std::string_view nameTemplate, const std::optional<std::string>& firstAuthor,
                       std::string_view projectName);

} // namespace folio
