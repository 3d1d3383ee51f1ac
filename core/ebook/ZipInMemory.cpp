/*
 * Builds a ZIP archive in memory through libzip and hands its bytes out at the end. The
 * constructor opens an archive over an empty buffer source. Add and AddMadeOnWrite append entries
 * whose sources must stay alive until Finish, so their bytes and states live in deques whose
 * elements never move. Finish closes the archive, which makes libzip write into the buffer, and
 * then streams the buffer to a sink. An exception thrown while a made-on-write entry is produced
 * is carried across libzip's C callback in failure_ and rethrown from Finish.
 */
#include "ebook/ZipInMemory.h"

#include "io/Error.h"

#include <algorithm>

#include <zip.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace folio {

namespace {
// Deflate level of the book's entries: the fast end, so that the whole book is made in a
// fraction of a second.
constexpr zip_uint32_t kDeflateLevel = 1;

[[noreturn]] void Fail(const std::string& what) { throw Error("Не удалось собрать архив книги: " + what); }
} // namespace

// State of one made-on-write entry, owned by made_. make yields the bytes at open, failure points
// at the owner's failure_, bytes and position serve the reads, and error answers libzip's error
// queries.
struct ZipInMemory::MadeOnWrite {
    std::function<std::string()> make;
    std::exception_ptr* failure = nullptr;
    std::string bytes;
    size_t position = 0;
    zip_error_t error{};
};

namespace {

// libzip's source callback: the bytes are made at open and dropped at close.
zip_int64_t MadeOnWriteSource(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* s = static_cast<ZipInMemory::MadeOnWrite*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        try {
            // An exception cannot pass through libzip's C code, so it is kept for Finish and the
            // open fails, which in turn makes zip_close fail.
            s->bytes = s->make();
        } catch (...) {
            *s->failure = std::current_exception();
            zip_error_set(&s->error, ZIP_ER_INTERNAL, 0);
            return -1;
        }
        s->position = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        // Copies at most what is left; once position reaches the end this is 0, which libzip takes
        // as the end of the entry.
        const size_t n = std::min<size_t>(length, s->bytes.size() - s->position);
        std::memcpy(data, s->bytes.data() + s->position, n);
        s->position += n;
        return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE:
        // Swapping with an empty string releases the buffer, which clear would keep, so the
        // document is not held after it was read.
        std::string().swap(s->bytes);
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        // Only the time is marked valid; with no size given, libzip reads until a read returns 0.
        st->mtime = std::time(nullptr);
        st->valid |= ZIP_STAT_MTIME;
        return sizeof(*st);
    }
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&s->error, data, length);
    // Nothing is freed here: the state lives in made_ and goes with the object.
    case ZIP_SOURCE_FREE: return 0; // the state belongs to the archive object
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

} // namespace

ZipInMemory::ZipInMemory()
{
    zip_error_t error;
    zip_error_init(&error);
    source_ = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!source_) Fail(zip_error_strerror(&error));
    // Keeping adds a reference, so zip_close, which releases the archive's source, leaves the
    // buffer holding the written archive for Finish to read.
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
    // A non-null archive means Finish never closed it, so its entries are dropped without being
    // written.
    if (archive_) zip_discard(archive_);
    if (source_) zip_source_free(source_);
    for (MadeOnWrite& m : made_) zip_error_fini(&m.error);
}

void ZipInMemory::Add(const std::string& name, std::string bytes, bool stored)
{
    // emplace_back on a deque does not move earlier elements, so the pointer handed to libzip
    // below stays valid as more entries are added.
    const std::string& kept = data_.emplace_back(std::move(bytes));
    zip_source_t* entry = zip_source_buffer(archive_, kept.data(), kept.size(), 0);
    if (!entry) Fail(zip_strerror(archive_));
    addSource(name, entry, stored);
}

void ZipInMemory::AddMadeOnWrite(const std::string& name, std::function<std::string()> make)
{
    MadeOnWrite& state = made_.emplace_back();
    state.make = std::move(make);
    state.failure = &failure_;
    zip_error_init(&state.error);
    zip_source_t* entry = zip_source_function(archive_, &MadeOnWriteSource, &state);
    if (!entry) Fail(zip_strerror(archive_));
    addSource(name, entry, false);
}

void ZipInMemory::addSource(const std::string& name, zip_source_t* entry, bool stored)
{
    // On failure the archive has not taken the source, so it is freed here; on success the archive
    // owns it.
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

void ZipInMemory::Finish(const std::function<void(std::string_view)>& sink)
{
    if (zip_close(archive_) != 0) {
        if (failure_) std::rethrow_exception(failure_);
        Fail(zip_strerror(archive_));
    }
    // The archive handle is gone after a successful close, so it is cleared to keep the destructor
    // from discarding it.
    archive_ = nullptr;
    if (zip_source_open(source_) < 0) Fail("zip_source_open");
    char chunk[1 << 16];
    for (;;) {
        const zip_int64_t n = zip_source_read(source_, chunk, sizeof chunk);
        if (n < 0) {
            zip_source_close(source_);
            Fail("zip_source_read");
        }
        if (n == 0) break;
        try {
            sink(std::string_view(chunk, static_cast<size_t>(n)));
        } catch (...) {
            zip_source_close(source_);
            throw;
        }
    }
    zip_source_close(source_);
}

} // namespace folio
