#include "ebook/ZipInMemory.h"

#include "io/Error.h"

#include <zip.h>

#include <cstdio>

namespace folio {

namespace {
// Deflate level of the book's entries: the fast end, since the text compresses about as
// well at level 1 as at 9 and the whole book must be made in a fraction of a second.
constexpr zip_uint32_t kDeflateLevel = 1;

[[noreturn]] void Fail(const std::string& what) { throw Error("Не удалось собрать архив книги: " + what); }
} // namespace

ZipInMemory::ZipInMemory()
{
    zip_error_t error;
    zip_error_init(&error);
    source_ = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!source_) Fail(zip_error_strerror(&error));
    zip_source_keep(source_); // the archive's close must leave the buffer to us
    archive_ = zip_open_from_source(source_, ZIP_TRUNCATE, &error);
    if (!archive_) {
        const std::string why = zip_error_strerror(&error);
        zip_error_fini(&error);
        zip_source_free(source_);
        source_ = nullptr;
        Fail(why);
    }
    zip_error_fini(&error);
}

ZipInMemory::~ZipInMemory()
{
    if (archive_) zip_discard(archive_);
    if (source_) zip_source_free(source_);
}

void ZipInMemory::Add(const std::string& name, std::string bytes, bool stored)
{
    const std::string& kept = data_.emplace_back(std::move(bytes));
    zip_source_t* entry = zip_source_buffer(archive_, kept.data(), kept.size(), 0);
    if (!entry) Fail(zip_strerror(archive_));
    const zip_int64_t index = zip_file_add(archive_, name.c_str(), entry, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(entry);
        Fail(zip_strerror(archive_));
    }
    const int rc = stored ? zip_set_file_compression(archive_, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0)
                          : zip_set_file_compression(archive_, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                                                     kDeflateLevel);
    if (rc != 0) Fail(zip_strerror(archive_));
}

std::string ZipInMemory::Finish()
{
    if (zip_close(archive_) != 0) Fail(zip_strerror(archive_));
    archive_ = nullptr;
    std::string bytes;
    if (zip_source_open(source_) < 0) Fail("zip_source_open");
    zip_source_seek(source_, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(source_);
    zip_source_seek(source_, 0, SEEK_SET);
    if (size < 0) {
        zip_source_close(source_);
        Fail("zip_source_tell");
    }
    bytes.resize(static_cast<size_t>(size));
    const zip_int64_t read = zip_source_read(source_, bytes.data(), static_cast<zip_uint64_t>(size));
    zip_source_close(source_);
    if (read != size) Fail("zip_source_read");
    return bytes;
}

} // namespace folio
