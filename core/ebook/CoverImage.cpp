/*
 * Loads the cover file and tells its kind from its first bytes, refusing a missing file, or one
 * that is neither JPEG nor PNG, with a message for the editor.
 */
#include "ebook/CoverImage.h"

#include "io/Error.h"
#include "io/FileIO.h"

namespace folio {

CoverImage LoadCoverImage(const std::string& file)
{
    std::optional<std::string> bytes = ReadFileIfExists(file);
    if (!bytes)
        throw Error("Картинка обложки " + file + " не найдена. Назначьте картинку заново на странице «Файлы».");
    CoverImage cover;
    const std::string& b = *bytes;
    // A JPEG opens with its start-of-image marker FF D8, followed by the FF of the next marker.
    if (b.size() > 3 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8 &&
        static_cast<unsigned char>(b[2]) == 0xFF) {
        cover.mediaType = "image/jpeg";
        cover.extension = "jpg";
    } else if (b.size() > 8 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
        cover.mediaType = "image/png";
        cover.extension = "png";
    } else {
        throw Error("Картинка обложки " + file +
                    " не JPEG и не PNG: такую книги показать не могут. Назначьте картинку JPEG или PNG.");
    }
    cover.bytes = std::move(*bytes);
    return cover;
}

} // namespace folio
