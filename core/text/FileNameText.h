#pragma once
// File names are the file system's bytes: a name is kept as it is for opening its file, and
// only shown (in the window, on the console, in a message, as a project's name) as text.
// Shown, each part of a path is read as UTF-8 where it is valid UTF-8 (names made on this
// system) and as cp1251 otherwise (names that came from the editors' older machines).

#include <string>
#include <string_view>

namespace folio {

// The name (or path) as UTF-8 text.
std::string FileNameToUtf8(std::string_view name);

// The name (or path) as cp1251 text, the core's own: characters cp1251 lacks as Utf8ToCp1251
// gives them.
std::string FileNameToCp1251(std::string_view name);

} // namespace folio
