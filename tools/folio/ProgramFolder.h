#pragma once
// Where folio finds the program folder when --program-folder is not given.

#include <string>

namespace foliocli {

// The program folder folioset would use, with its trailing separator.
std::string DefaultProgramFolder();

} // namespace foliocli
