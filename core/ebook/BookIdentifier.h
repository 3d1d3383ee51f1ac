#pragma once
// The identifier of a project's books: a random UUID made at the first build and kept in
// the project's "project.cfg" ([ebook] "uuid"), so that every rebuild carries the same one
// and readers and libraries take a new build for the same book.

#include "settings/AppSettings.h"

#include <string>

namespace folio {

namespace projectkeys {
inline constexpr TextKey BookUuid{"ebook", "uuid", ""};
}

// The stored UUID, or a new one stored now. A stored value that is not a UUID is replaced.
std::string ProjectBookUuid(const std::string& projectFolder);

} // namespace folio
