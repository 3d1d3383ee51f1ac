/*
 * Writes a ZIP archive front to back through a sink, counting every emitted byte in position_ so
 * each entry knows its offset. A stored entry, or a deflated one within limit_, gets full sizes
 * and CRC in its local header; a deflated entry gathers its bytes in pending_ and is compressed
 * whole by libdeflate at End. Once a Write would pass limit_, the entry switches to zlib
 * streaming: its header goes out with zero sizes and the data-descriptor flag, and the real values
 * follow the data. Each Start needs an End before the next Start or Finish, which writes the
 * central directory and the end record.
 */
#include "ebook/ZipStream.h"

#include "io/Error.h"

#include <ctime>
#include <libdeflate.h>
#include <limits>
#include <zlib.h>

namespace folio {

namespace {

// The fast end: a book is made in a fraction of a second, and libdeflate's low levels are
// as small as zlib's level 1 at a fraction of its time.
constexpr int kDeflateLevel = 1;
// The same end of zlib, for an entry too large to hold whole.
constexpr int kStreamedLevel = 1;

// Method codes 0 and 8 are ZIP's stored and deflated; flag bit 3 says the CRC and sizes follow the
// data.
constexpr uint16_t kStored = 0, kDeflated = 8;
constexpr uint16_t kDataDescriptorFlag = 1u << 3;
constexpr uint16_t kVersionNeeded = 20;
constexpr uint16_t kMadeByUnix = (3u << 8) | 20;
constexpr uint32_t kRegularFile0644 = 0100644u << 16;

[[noreturn]] void Fail(const std::string& what) { throw Error("Не удалось собрать архив книги: " + what); }

void Put16(std::string& out, uint32_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(std::string& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

uint32_t Crc(uint32_t crc, std::string_view bytes) { return libdeflate_crc32(crc, bytes.data(), bytes.size()); }

} // namespace

struct ZipStream::Streamed {
    z_stream z{};
    bool ready = false;
    std::string out;
    ~Streamed()
    {
        if (ready) deflateEnd(&z);
    }
};

ZipStream::ZipStream(Sink sink, size_t wholeEntryLimit) : sink_(std::move(sink)), limit_(wholeEntryLimit)
{
    // Entries are dated when the archive is made, in local time as ZIP has it.
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    // DOS time: hours in bits 11 to 15, minutes in 5 to 10, halved seconds in 0 to 4; 14:37:59
    // gives (14<<11)|(37<<5)|29 = 29885.
    time_ = static_cast<uint16_t>((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
    // tm_year counts from 1900 and the DOS year field from 80 of those, so earlier years are
    // clamped to keep the field from going negative; tm_mon starts at 0, hence the plus one.
    date_ = static_cast<uint16_t>(((std::max(t.tm_year, 80) - 80) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
    compressor_ = libdeflate_alloc_compressor(kDeflateLevel);
    if (!compressor_) Fail("не хватает памяти");
}

ZipStream::~ZipStream() { libdeflate_free_compressor(compressor_); }

void ZipStream::emit(std::string_view bytes)
{
    sink_(bytes);
    position_ += bytes.size();
}

void ZipStream::check(const Entry& e) const
{
    constexpr uint64_t max32 = std::numeric_limits<uint32_t>::max();
    if (e.name.size() > std::numeric_limits<uint16_t>::max()) Fail("слишком длинное имя файла");
    // The 32-bit header fields cannot hold the value 0xFFFFFFFF as a plain size, since ZIP64 gives
    // it a special meaning, so values equal to it are refused too.
    if (e.size >= max32 || e.packed >= max32 || e.offset >= max32) Fail("файл " + e.name + " больше 4 ГБ");
}

void ZipStream::localHeader(const Entry& e)
{
    const bool descriptor = e.flags & kDataDescriptorFlag;
    std::string h;
    h.reserve(30 + e.name.size());
    Put32(h, 0x04034b50);
    Put16(h, kVersionNeeded);
    Put16(h, e.flags);
    Put16(h, e.method);
    Put16(h, time_);
    Put16(h, date_);
    // With the descriptor flag the CRC and sizes are written after the data instead, and these
    // fields are zero.
    Put32(h, descriptor ? 0 : e.crc);
    Put32(h, descriptor ? 0 : static_cast<uint32_t>(e.packed));
    Put32(h, descriptor ? 0 : static_cast<uint32_t>(e.size));
    Put16(h, static_cast<uint32_t>(e.name.size()));
    Put16(h, 0); // no extra field: EPUB readers look for "mimetype" at a fixed place
    h += e.name;
    emit(h);
}

void ZipStream::AddStored(std::string_view name, std::string_view bytes)
{
    if (open_) Fail("файл " + std::string(name) + " начат внутри другого");
    Entry e{std::string(name), kStored, 0, Crc(0, bytes), bytes.size(), bytes.size(), position_};
    check(e);
    localHeader(e);
    emit(bytes);
    entries_.push_back(std::move(e));
}

void ZipStream::AddDeflated(std::string_view name, std::string_view bytes)
{
    Start(name);
    Write(bytes);
    End();
}

void ZipStream::Start(std::string_view name)
{
    if (open_) Fail("файл " + std::string(name) + " начат внутри другого");
    Entry e{std::string(name), kDeflated, 0, 0, 0, 0, position_};
    check(e);
    open_ = true;
    pending_.clear();
    entries_.push_back(std::move(e));
}

void ZipStream::Write(std::string_view bytes)
{
    if (!streamed_) {
        // Bytes are held while the entry stays within limit_. With the default 4 MiB, a Write of 3
        // MiB is held; a following Write of 2 MiB would reach 5 MiB, so streaming starts,
        // deflating the held 3 MiB first and then these 2 MiB.
        if (pending_.size() + bytes.size() <= limit_) {
            pending_.append(bytes);
            return;
        }
        startStreaming();
    }
    Entry& e = entries_.back();
    e.crc = Crc(e.crc, bytes);
    e.size += bytes.size();
    deflateStreamed(bytes, false);
}

void ZipStream::startStreaming()
{
    Entry& e = entries_.back();
    // The flag is set before the header is written, so the header carries zeros and the central
    // directory repeats the flag later.
    e.flags |= kDataDescriptorFlag;
    localHeader(e);
    streamed_ = std::make_unique<Streamed>();
    // Negative window bits give raw deflate with no zlib wrapper, the form ZIP stores.
    if (deflateInit2(&streamed_->z, kStreamedLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        Fail("не хватает памяти");
    streamed_->ready = true;
    streamed_->out.resize(1 << 16);
    std::string held;
    // Swapping leaves pending_ empty and releases its memory when held goes out of scope.
    held.swap(pending_);
    e.crc = Crc(0, held);
    e.size = held.size();
    deflateStreamed(held, false);
}

void ZipStream::deflateStreamed(std::string_view bytes, bool last)
{
    z_stream& z = streamed_->z;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    for (;;) {
        z.next_out = reinterpret_cast<Bytef*>(streamed_->out.data());
        z.avail_out = static_cast<uInt>(streamed_->out.size());
        const int rc = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
        if (rc == Z_STREAM_ERROR) Fail("ошибка zlib");
        const size_t n = streamed_->out.size() - z.avail_out;
        entries_.back().packed += n;
        emit(std::string_view(streamed_->out.data(), n));
        // Without Z_FINISH the loop ends once all input is taken and the output buffer was not
        // filled, since a full buffer may leave output pending; with Z_FINISH it ends only at
        // Z_STREAM_END.
        if (last ? rc == Z_STREAM_END : (z.avail_in == 0 && z.avail_out != 0)) break;
    }
}

void ZipStream::finishWhole()
{
    Entry& e = entries_.back();
    e.crc = Crc(0, pending_);
    e.size = pending_.size();
    const size_t bound = libdeflate_deflate_compress_bound(compressor_, pending_.size());
    // packed_ only grows, so later entries reuse its buffer.
    if (packed_.size() < bound) packed_.resize(bound);
    e.packed = libdeflate_deflate_compress(compressor_, pending_.data(), pending_.size(), packed_.data(), bound);
    // libdeflate returns 0 when the output does not fit; an empty input is let through.
    if (e.packed == 0 && !pending_.empty()) Fail("ошибка libdeflate");
    check(e);
    localHeader(e);
    emit(std::string_view(packed_.data(), e.packed));
    // A document many times larger than the others is not kept for the rest of the book.
    if (pending_.capacity() > (1u << 20)) std::string().swap(pending_);
    else pending_.clear();
}

void ZipStream::End()
{
    if (!open_) Fail("нет начатого файла");
    if (!streamed_) {
        finishWhole();
    } else {
        // An empty final call flushes zlib's remaining output; the descriptor then carries its
        // signature, the CRC, and the packed and plain sizes.
        deflateStreamed({}, true);
        streamed_.reset();
        Entry& e = entries_.back();
        check(e);
        std::string d;
        Put32(d, 0x08074b50);
        Put32(d, e.crc);
        Put32(d, static_cast<uint32_t>(e.packed));
        Put32(d, static_cast<uint32_t>(e.size));
        emit(d);
    }
    open_ = false;
}

void ZipStream::Finish()
{
    if (open_) Fail("файл " + entries_.back().name + " не закончен");
    if (entries_.size() > std::numeric_limits<uint16_t>::max()) Fail("больше 65535 файлов");
    const uint64_t start = position_;
    std::string d;
    for (const Entry& e : entries_) {
        Put32(d, 0x02014b50);
        Put16(d, kMadeByUnix);
        Put16(d, kVersionNeeded);
        Put16(d, e.flags);
        Put16(d, e.method);
        Put16(d, time_);
        Put16(d, date_);
        Put32(d, e.crc);
        Put32(d, static_cast<uint32_t>(e.packed));
        Put32(d, static_cast<uint32_t>(e.size));
        Put16(d, static_cast<uint32_t>(e.name.size()));
        Put16(d, 0); // extra
        Put16(d, 0); // comment
        Put16(d, 0); // disk
        Put16(d, 0); // internal attributes
        Put32(d, kRegularFile0644);
        Put32(d, static_cast<uint32_t>(e.offset));
        d += e.name;
        // Directory records go to the sink in pieces of about 64 KiB rather than held whole.
        if (d.size() >= (1u << 16)) {
            emit(d);
            d.clear();
        }
    }
    emit(d);
    const uint64_t size = position_ - start;
    // These checks come after the directory is emitted because its size is known only then.
    if (start >= std::numeric_limits<uint32_t>::max() || size >= std::numeric_limits<uint32_t>::max())
        Fail("архив больше 4 ГБ");
    std::string end;
    Put32(end, 0x06054b50);
    // Both disk numbers are 0, followed by the entry count for this disk and in total, the
    // directory size, its offset and a zero comment length.
    Put16(end, 0);
    Put16(end, 0);
    Put16(end, static_cast<uint32_t>(entries_.size()));
    Put16(end, static_cast<uint32_t>(entries_.size()));
    Put32(end, static_cast<uint32_t>(size));
    Put32(end, static_cast<uint32_t>(start));
    Put16(end, 0);
    emit(end);
}

} // namespace folio
