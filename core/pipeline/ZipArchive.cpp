#include "pipeline/ZipArchive.h"

#include "io/Error.h"
#include "io/FileIO.h"

#include <cstdlib>
#include <cstring>
#include <zip.h>

namespace folio {

namespace {

[[noreturn]] void Fail(const std::string& archive, const std::string& reason)
{
    throw Error("Не удалось записать архив " + archive + ": " + reason);
}

std::string ZipErrorText(zip_error_t* error)
{
    const std::string text = zip_error_strerror(error);
    return text;
}

} // namespace

void AddFileToZip(const std::string& archive, const std::string& file, const std::string& entryName)
{
    // Read first: a missing text leaves the archive alone.
    const std::string bytes = ReadWholeFile(file);

    int code = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE, &code);
    if (!zip) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const std::string reason = ZipErrorText(&error);
        zip_error_fini(&error);
        Fail(archive, reason);
    }
    // The buffer is copied in so that it outlives nothing of ours.
    void* copy = std::malloc(bytes.size() ? bytes.size() : 1);
    if (!copy) {
        zip_discard(zip);
        Fail(archive, "не хватает памяти");
    }
    std::memcpy(copy, bytes.data(), bytes.size());
    zip_source_t* source = zip_source_buffer(zip, copy, bytes.size(), 1);
    if (!source) {
        std::free(copy);
        const std::string reason = zip_strerror(zip);
        zip_discard(zip);
        Fail(archive, reason);
    }
    const zip_int64_t index = zip_file_add(zip, entryName.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_GUESS);
    if (index < 0) {
        zip_source_free(source);
        const std::string reason = zip_strerror(zip);
        zip_discard(zip);
        Fail(archive, reason);
    }
    if (zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9) < 0) {
        const std::string reason = zip_strerror(zip);
        zip_discard(zip);
        Fail(archive, reason);
    }
    if (zip_close(zip) < 0) {
        const std::string reason = zip_strerror(zip);
        zip_discard(zip);
        Fail(archive, reason);
    }
}

} // namespace folio
