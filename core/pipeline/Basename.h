#pragma once
// The basename of a project: the file-name stem of all its outputs, made of the first
// author's prefix ("at_prefix" in "authors.tbl"), "_" and the project's name transliterated
// character by character. Stored as [files] "basename" of the project's "project.cfg".

#include <string>
#include <string_view>

namespace folio {

struct BasenameResult {
    bool ok = false;
    std::string basename;
    std::string message; // for the editor when not ok
};

inline constexpr std::string_view kNoAuthorMessage = "Вы не указали автора.";
inline constexpr std::string_view kUnknownAuthorMessage =
    "Нарушение в системных таблицах или вмешательство в файл конфигурации. Переустановите авторов проекта.";

// Computes the basename from the project's "project.cfg" ([authors]: the first key's value
// is the first author's id, 1 when it is not a number) and "authors.tbl" of the database
// folder. Writes nothing.
BasenameResult ComputeBasename(const std::string& dbFolder, const std::string& projectFolder,
                               std::string_view projectName);

// Computes the basename and stores it as [files] "basename"; the result says why not when
// it cannot (no author, or an author id that "authors.tbl" does not have).
BasenameResult PrepareBasename(const std::string& dbFolder, const std::string& projectFolder,
                               std::string_view projectName);

} // namespace folio
