#include "ProgramFolder.h"

#include <filesystem>

namespace foliocli {

std::string DefaultProgramFolder()
{
    // folioset's program folder is its executable's folder, and the build puts folio there
    // beside it: so it is this executable's folder.
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "./";
    return self.parent_path().string() + "/";
}

} // namespace foliocli
