#include "pipeline/ZipArchive.h"

#include "io/Error.h"
#include "io/FileIO.h"
#include "io/MappedFile.h"
#include "io/TemporaryFiles.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <libdeflate.h>
#include <memory>
#include <sys/mman.h>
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

// The entry's data, deflated already: libzip is told its method, sizes and CRC and copies
// it into the archive as it is instead of compressing it again.
struct Deflated {
    unsigned char* bytes = nullptr;
    size_t size = 0;
    size_t offset = 0; // read position
    zip_uint64_t textSize = 0;
    zip_uint32_t crc = 0;
    zip_error_t error;

    Deflated() { zip_error_init(&error); }
    ~Deflated()
    {
        zip_error_fini(&error);
        std::free(bytes);
    }
};

Deflated* Deflate(const MappedFile& text)
{
    std::unique_ptr<Deflated> out(new Deflated);
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(kZipDeflateLevel);
    if (!compressor) return nullptr;
    const size_t bound = libdeflate_deflate_compress_bound(compressor, text.size());
    // Only the pages written become memory: the bound is a reservation.
    out->bytes = static_cast<unsigned char*>(std::malloc(bound ? bound : 1));
    if (out->bytes) out->size = libdeflate_deflate_compress(compressor, text.data(), text.size(), out->bytes, bound);
    libdeflate_free_compressor(compressor);
    if (!out->bytes || out->size == 0) return nullptr;
    out->textSize = text.size();
    out->crc = libdeflate_crc32(0, text.data(), text.size());
    return out.release();
}

zip_int64_t DeflatedSource(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* d = static_cast<Deflated*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN: d->offset = 0; return 0;
    case ZIP_SOURCE_READ: {
        const size_t n = std::min<size_t>(static_cast<size_t>(length), d->size - d->offset);
        std::memcpy(data, d->bytes + d->offset, n);
        d->offset += n;
        return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE: return 0;
    case ZIP_SOURCE_STAT: {
        zip_stat_t* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &d->error);
        if (!st) return -1;
        zip_stat_init(st);
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC |
                    ZIP_STAT_ENCRYPTION_METHOD;
        st->size = d->textSize;
        st->comp_size = d->size;
        st->comp_method = ZIP_CM_DEFLATE;
        st->crc = d->crc;
        st->encryption_method = ZIP_EM_NONE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_GET_FILE_ATTRIBUTES: {
        auto* attributes = ZIP_SOURCE_GET_ARGS(zip_file_attributes_t, data, length, &d->error);
        if (!attributes) return -1;
        // Bits 1 and 2 of a deflated entry: "maximum compression".
        attributes->valid |= ZIP_FILE_ATTRIBUTES_GENERAL_PURPOSE_BIT_FLAGS;
        attributes->general_purpose_bit_flags = 0x0002;
        attributes->general_purpose_bit_mask = 0x0006;
        return 0;
    }
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&d->error, data, length);
    case ZIP_SOURCE_FREE: delete d; return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_GET_FILE_ATTRIBUTES, -1);
    default: zip_error_set(&d->error, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
}

} // namespace

void AddFileToZip(const std::string& archive, const std::string& file, const std::string& entryName)
{
    // Compressed first: a missing text leaves the archive alone.
    Deflated* deflated = nullptr;
    {
        const MappedFile text(file);
        deflated = Deflate(text);
    }
    if (!deflated) Fail(archive, "не хватает памяти");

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
        delete deflated;
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        Fail(archive, reason);
    }
    zip_source_t* source = zip_source_function(zip, DeflatedSource, deflated);
    if (!source) {
        delete deflated;
        const std::string reason = zip_strerror(zip);
        zip_discard(zip);
        Fail(archive, reason);
    }
    // From here the source owns the data.
    if (zip_file_add(zip, entryName.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_GUESS) < 0) {
        zip_source_free(source);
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
