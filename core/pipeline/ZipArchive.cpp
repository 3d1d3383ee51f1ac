#include "pipeline/ZipArchive.h"

#include "io/Error.h"
#include "io/FileIO.h"
#include "io/TemporaryFiles.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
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

    // The library writes beside the file it opens and renames over it. It opens a name of
    // ours that carries this process's id (the archive itself linked there, when there is one),
    // so that what a killed run leaves tells whose it was and goes with the next run here.
    const std::filesystem::path folder = std::filesystem::path(archive).parent_path();
    RemoveTemporariesOfGoneWriters(folder);
    std::string working = TemporaryFilePattern(archive);
    const int reserved = ::mkstemp(working.data());
    if (reserved < 0) Fail(archive, DescribeErrno(errno));
    // mkstemp makes the file private; a new archive is an ordinary file, 0644 as every new
    // file of ours (the library keeps the mode of the file it replaces).
    ::fchmod(reserved, 0644);
    ::close(reserved);
    const bool existing = ::access(archive.c_str(), F_OK) == 0;
    if (existing) {
        ::unlink(working.c_str());
        if (::link(archive.c_str(), working.c_str()) != 0) {
            std::error_code ec;
            std::filesystem::copy_file(archive, working, std::filesystem::copy_options::overwrite_existing, ec);
            if (ec) {
                ::unlink(working.c_str());
                Fail(archive, ec.message());
            }
        }
    }
    struct Discard {
        const std::string& file;
        bool keep = false;
        ~Discard()
        {
            if (!keep) ::unlink(file.c_str());
        }
    } discard{working};

    int code = 0;
    // A new archive starts from the empty file reserved for it.
    zip_t* zip = zip_open(working.c_str(), existing ? ZIP_CREATE : ZIP_CREATE | ZIP_TRUNCATE, &code);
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
    if (::rename(working.c_str(), archive.c_str()) != 0) Fail(archive, DescribeErrno(errno));
    discard.keep = true;
}

} // namespace folio
