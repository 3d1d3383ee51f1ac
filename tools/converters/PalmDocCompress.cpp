#include "PalmDocCompress.h"

#include "PalmDatabase.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <thread>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "match lengths are measured on little-endian words");

namespace converters {

namespace {

constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 10;
constexpr int kMaxDistance = 2047;
constexpr int kMaxEscape = 8;
constexpr int kHashBits = 12;
// How many earlier places with the same three-byte hash are tried per position: beyond
// this the gain in size is a fraction of a per cent and the time grows with it.
constexpr int kChainDepth = 16;

inline unsigned Hash3(const unsigned char* p)
{
    const uint32_t v = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    return (v * 2654435761u) >> (32 - kHashBits);
}

inline uint64_t Load64(const unsigned char* p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// How many bytes from a and b agree, counting at most 16.
inline int CommonPrefix(const unsigned char* a, const unsigned char* b)
{
    const uint64_t x = Load64(a) ^ Load64(b);
    if (x != 0) return __builtin_ctzll(x) / 8;
    const uint64_t y = Load64(a + 8) ^ Load64(b + 8);
    return y != 0 ? 8 + __builtin_ctzll(y) / 8 : 16;
}

inline bool IsPlainLiteral(unsigned char b) { return b == 0 || (b >= 0x09 && b <= 0x7F); }

// Token kinds of the parse.
enum : uint8_t { kLiteral, kSpacePair, kMatch, kEscape };

} // namespace

std::string CompressPalmDocRecord(std::string_view textView)
{
    const int n = static_cast<int>(std::min(textView.size(), kPalmDocRecordSize));
    if (n == 0) return {};
    // A padded copy, so that matches are measured eight bytes at a time without reading past
    // the record (the padding never counts: lengths are cut to what is left of the record).
    std::array<unsigned char, kPalmDocRecordSize + 16> padded;
    std::memcpy(padded.data(), textView.data(), static_cast<size_t>(n));
    std::memset(padded.data() + n, 0, 16);
    const unsigned char* text = padded.data();

    // Longest match (and its distance) at every position.
    std::array<uint16_t, 1 << kHashBits> head;
    head.fill(0);
    std::array<uint16_t, kPalmDocRecordSize> prev;
    std::array<uint8_t, kPalmDocRecordSize> matchLen;
    std::array<uint16_t, kPalmDocRecordSize> matchDist;
    for (int i = 0; i < n; ++i) {
        matchLen[i] = 0;
        if (i + kMinMatch > n) continue;
        const unsigned h = Hash3(text + i);
        const int limit = std::min(kMaxMatch, n - i);
        int best = 0, bestDist = 0;
        int candidate = head[h];
        // The first of the longest wins. Measuring every candidate and keeping the longer
        // one with selects costs less than the branches that skip some, which the text
        // makes unpredictable (chains are short: under three candidates on average); a
        // match as long as can be ends the search, as in a run of one byte.
        for (int depth = 0; candidate != 0 && depth < kChainDepth; ++depth) {
            const int j = candidate - 1;
            const int dist = i - j;
            if (dist > kMaxDistance) break;
            const int l = std::min(limit, CommonPrefix(text + j, text + i));
            const bool longer = l > best;
            best = longer ? l : best;
            bestDist = longer ? dist : bestDist;
            if (best == limit) break;
            candidate = prev[j];
        }
        if (best >= kMinMatch) {
            matchLen[i] = static_cast<uint8_t>(best);
            matchDist[i] = static_cast<uint16_t>(bestDist);
        }
        prev[i] = head[h];
        head[h] = static_cast<uint16_t>(i + 1);
    }

    // Cheapest encoding of the rest of the record from every position, from the end back.
    // An escaped run of k bytes from i costs 1 + k + cost[i + k] = 1 - i + g[i + k] with
    // g[j] = j + cost[j]: the cheapest run ends where g is least among the next eight
    // positions, kept in a monotonic queue (front: the least).
    std::array<uint32_t, kPalmDocRecordSize + 1> cost;
    std::array<uint32_t, kPalmDocRecordSize + 1> g;
    std::array<uint8_t, kPalmDocRecordSize> kind;
    std::array<uint8_t, kPalmDocRecordSize> length;
    std::array<int, 16> queue; // ring buffer of positions
    unsigned front = 0, back = 0;
    cost[n] = 0;
    g[n] = static_cast<uint32_t>(n);
    queue[back++ & 15] = n;
    for (int i = n - 1; i >= 0; --i) {
        if (queue[front & 15] > i + kMaxEscape) ++front;
        const int runEnd = queue[front & 15];
        uint32_t best = g[runEnd] + 1 - static_cast<uint32_t>(i);
        uint8_t bestKind = kEscape, bestLen = static_cast<uint8_t>(runEnd - i);
        const unsigned char b = text[i];
        if (IsPlainLiteral(b) && 1 + cost[i + 1] <= best) { best = 1 + cost[i + 1]; bestKind = kLiteral; bestLen = 1; }
        if (b == ' ' && i + 1 < n && text[i + 1] >= 0x40 && text[i + 1] <= 0x7F && 1 + cost[i + 2] <= best) {
            best = 1 + cost[i + 2];
            bestKind = kSpacePair;
            bestLen = 2;
        }
        for (int l = kMinMatch; l <= matchLen[i]; ++l) {
            if (2 + cost[i + l] <= best) { best = 2 + cost[i + l]; bestKind = kMatch; bestLen = static_cast<uint8_t>(l); }
        }
        cost[i] = best;
        g[i] = best + static_cast<uint32_t>(i);
        kind[i] = bestKind;
        length[i] = bestLen;
        while (back != front && g[queue[(back - 1) & 15]] >= g[i]) --back;
        queue[back++ & 15] = i;
    }

#pragma GCC diagnostic pop
    std::string out;
    out.resize(cost[0]);
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    for (int i = 0; i < n;) {
        switch (kind[i]) {
        case kLiteral: *o++ = text[i]; break;
        case kSpacePair: *o++ = static_cast<unsigned char>(text[i + 1] ^ 0x80); break;
        case kMatch: {
            const unsigned v = 0x8000u | (unsigned(matchDist[i]) << 3) | unsigned(length[i] - kMinMatch);
            *o++ = static_cast<unsigned char>(v >> 8);
            *o++ = static_cast<unsigned char>(v & 0xFF);
            break;
        }
        default:
            *o++ = length[i];
            std::memcpy(o, text + i, length[i]);
            o += length[i];
        }
        i += length[i];
    }
    return out;
}

std::string DecompressPalmDocRecord(std::string_view record)
{
    std::string out;
    for (size_t i = 0; i < record.size();) {
        const unsigned char c = static_cast<unsigned char>(record[i++]);
        if (c >= 1 && c <= 8) {
            if (i + c > record.size()) throw std::runtime_error("escaped run past the record's end");
            out.append(record.substr(i, c));
            i += c;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c >= 0xC0) {
            out += ' ';
            out += static_cast<char>(c ^ 0x80);
        } else {
            if (i >= record.size()) throw std::runtime_error("pair cut short");
            const unsigned v = ((c << 8) | static_cast<unsigned char>(record[i++])) & 0x3FFF;
            const size_t dist = v >> 3, len = (v & 7) + 3;
            if (dist == 0 || dist > out.size()) throw std::runtime_error("distance before the record's start");
            for (size_t k = 0; k < len; ++k) out += out[out.size() - dist];
        }
    }
    return out;
}

std::vector<std::string> CompressPalmDocText(std::string_view text, unsigned threads)
{
    const size_t count = (text.size() + kPalmDocRecordSize - 1) / kPalmDocRecordSize;
    std::vector<std::string> records(count);
    // Records are handed out one by one, so a thread that the system holds back leaves
    // the rest to the others instead of making them wait for its share.
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t r; (r = next.fetch_add(1, std::memory_order_relaxed)) < count;)
            records[r] = CompressPalmDocRecord(text.substr(r * kPalmDocRecordSize, kPalmDocRecordSize));
    };
    threads = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(count / 16 + 1)));
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(work);
    work();
    for (std::thread& h : helpers) h.join();
    return records;
}

std::string PalmDocHeaderRecord(uint64_t textSize, size_t textRecords)
{
    std::string header;
    PutU16(header, 2); // PalmDoc compression
    PutU16(header, 0);
    PutU32(header, static_cast<uint32_t>(textSize));
    PutU16(header, static_cast<uint16_t>(textRecords));
    PutU16(header, static_cast<uint16_t>(kPalmDocRecordSize));
    PutU32(header, 0); // reading position
    return header;
}

} // namespace converters
