#pragma once
// The book's cover picture: kept in the project folder as basename + ".jpg" and put into the
// job folder under the same name, where the upload queue finds it.

#include <filesystem>
#include <string>

namespace folio {

// What became of the picture the editor picked: the window moves it into the job folder (it
// leaves its own folder), the console copies it.
enum class PickedPicture { Moved, Kept };

// Copies the picture to projectFolder + basename + ".jpg" (replacing), then moves or copies it
// to jobFolder + basename + ".jpg", and sets [options] "SImageSetCB" of the project's
// "project.cfg". The basename is the project's [files] "basename"; the caller checks that
// there is one. Throws folio::Error, naming the file, when a step fails.
void AssignCoverPicture(const std::string& projectFolder, const std::string& jobFolder, const std::string& basename,
                        const std::filesystem::path& picture, PickedPicture picked);

} // namespace folio
