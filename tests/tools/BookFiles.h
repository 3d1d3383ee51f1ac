#pragma once
// An independent reader of the book files the converters write (Palm database container,
// PalmDoc and zTXT text), so that tests check the books by their format, not by the
// converters' own code.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>
#include <zlib.h>

namespace bookfiles {

inline uint32_t U16(const std::string& s, size_t at) { return (uint8_t(s.at(at)) << 8) | uint8_t(s.at(at + 1)); }
inline uint32_t U32(const std::string& s, size_t at) { return (U16(s, at) << 16) | U16(s, at + 2); }

struct Database {
    std::string name, type, creator;
    std::vector<std::string> records;
};

inline Database ReadDatabase(const std::string& bytes)
{
    Database db;
    const std::string field = bytes.substr(0, 32);
    db.name = field.substr(0, field.find('\0'));
    db.type = bytes.substr(60, 4);
    db.creator = bytes.substr(64, 4);
    const uint32_t n = U16(bytes, 76);
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t from = U32(bytes, 78 + 8 * i);
        const uint32_t to = i + 1 < n ? U32(bytes, 78 + 8 * (i + 1)) : static_cast<uint32_t>(bytes.size());
        db.records.push_back(bytes.substr(from, to - from));
    }
    return db;
}

// The text of a PalmDoc book; every record must decode to at most 4,096 bytes.
inline std::string PalmDocText(const Database& db)
{
    const std::string& r0 = db.records.at(0);
    if (U16(r0, 0) != 2) throw std::runtime_error("not compressed");
    std::string text;
    for (uint32_t k = 1; k <= U16(r0, 8); ++k) {
        const std::string& rec = db.records.at(k);
        std::string out;
        for (size_t i = 0; i < rec.size();) {
            const uint8_t c = uint8_t(rec[i++]);
            if (c >= 1 && c <= 8) { out += rec.substr(i, c); i += c; }
            else if (c < 0x80) out += char(c);
            else if (c >= 0xC0) { out += ' '; out += char(c ^ 0x80); }
            else {
                const uint32_t v = ((c << 8) | uint8_t(rec.at(i++))) & 0x3FFF;
                const size_t dist = v >> 3;
                if (dist == 0 || dist > out.size()) throw std::runtime_error("distance out of the record");
                for (uint32_t n = 0; n < (v & 7) + 3; ++n) out += out[out.size() - dist];
            }
        }
        if (out.size() > 4096) throw std::runtime_error("record over 4096 bytes");
        text += out;
    }
    if (text.size() != U32(r0, 4)) throw std::runtime_error("text length field differs");
    return text;
}

// What the stream gives for one record (flushed, so everything comes out).
inline std::string Inflate(z_stream& z, std::string& record)
{
    std::string out(65536, '\0');
    z.next_in = reinterpret_cast<Bytef*>(record.data());
    z.avail_in = static_cast<uInt>(record.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    inflate(&z, Z_SYNC_FLUSH);
    out.resize(out.size() - z.avail_out);
    return out;
}

// The text of a zTXT book; every record after the first must inflate on its own.
inline std::string ZtxtText(const Database& db)
{
    const std::string& r0 = db.records.at(0);
    const uint32_t count = U16(r0, 2);
    std::string text;
    z_stream whole{};
    inflateInit(&whole);
    for (uint32_t k = 1; k <= count; ++k) {
        std::string rec = db.records.at(k);
        const std::string out = Inflate(whole, rec);
        if (k > 1) { // alone, as a reader jumping into the book
            z_stream alone{};
            inflateInit2(&alone, -15);
            const std::string single = Inflate(alone, rec);
            inflateEnd(&alone);
            if (single != out) throw std::runtime_error("record does not inflate on its own");
        }
        if (k < count && out.size() != U16(r0, 8)) throw std::runtime_error("record not of the record size");
        text += out;
    }
    inflateEnd(&whole);
    if (text.size() != U32(r0, 4)) throw std::runtime_error("size field differs");
    return text;
}

} // namespace bookfiles
