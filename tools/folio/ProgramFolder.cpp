#include "ProgramFolder.h"

#include "settings/ProgramFolder.h"

namespace foliocli {

std::string DefaultProgramFolder()
{
    // The same resolution as folioset's: this executable's folder when it holds
    // folioset.ini, else the user's data folder, made from the installed template.
    return folio::ResolveProgramFolder(folio::CurrentProgramFolderInputs(std::nullopt)).Path();
}

} // namespace foliocli
