/*
 * Copies a picked cover into the project and job folders under the project's basename plus ".jpg",
 * removes the original when it was moved, and marks the project as having a picture.
 */
#include "metadata/CoverPicture.h"

#include "io/Error.h"
#include "io/FileIO.h"
#include "settings/AppSettings.h"
#include "text/FileNameText.h"

#include <system_error>

namespace folio {

void AssignCoverPicture(const std::string& projectFolder, const std::string& jobFolder, const std::string& basename,
                        const std::filesystem::path& picture, PickedPicture picked)
{
    // Written whole under a temporary name and renamed: the upload queue never sees half a
    // picture in the job folder.
    const std::optional<std::string> read = ReadFileIfExists(picture);
    if (!read) throw Error("Нет файла картинки " + FileNameToUtf8(picture.string()));
    const std::string& bytes = *read;
    const std::string name = basename + ".jpg";
    WriteFileAtomic(projectFolder + name, bytes);
    std::error_code ec;
    // The job folder is created on demand, and any error from this step is ignored here.
    std::filesystem::create_directories(jobFolder, ec);
    WriteFileAtomic(jobFolder + name, bytes);
    if (picked == PickedPicture::Moved) {
        std::filesystem::remove(picture, ec);
        if (ec) throw Error("Не удалось удалить " + FileNameToUtf8(picture.string()) + ": " + DescribeErrno(ec.value()));
    }
    // Set last, so an exception thrown by an earlier step leaves the option unset.
    IniFile(projectFolder + std::string(projectkeys::ConfigFileName)).WriteBool(projectkeys::Options, "SImageSetCB", true);
}

} // namespace folio
