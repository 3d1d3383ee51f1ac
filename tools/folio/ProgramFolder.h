#pragma once
// Where folio finds the program folder when --program-folder is not given.

#include <string>

namespace foliocli {

// The program folder folioset would use, with its trailing separator. Throws folio::Error
// when there is none (no settings file beside folio, no home, no installed template).
std::string DefaultProgramFolder();

} // namespace foliocli
