/*
 * Two hash sets with linear probing in power-of-two tables that are kept at most half full, so
 * every probe ends at a free slot. InternedTextSet copies each text into 1 MiB blocks and keeps a
 * view of it in texts_. A slot packs the 32-bit hash with the text's index plus 1. IdSet keeps ids
 * beside used_ flags, so any id, 0 included, can be stored. Each find returns either the slot that
 * matches or the free slot where the key belongs.
 */
#include "site/InternedSet.h"

#include <cstring>
#include <functional>

namespace folio {

namespace {

constexpr size_t kBlockSize = 1 << 20;

// The smallest power of two that is at least 16 and at least twice expected: 100 gives 256. A
// power of two lets a mask replace the modulo.
size_t SlotsFor(size_t expected)
{
    size_t n = 16;
    while (n < expected * 2) n *= 2; // at most half full
    return n;
}

// Folds the high bits into the low ones so that ids in sequence spread over the masked slots.
uint64_t Mix(uint64_t x)
{
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    return x;
}

} // namespace

InternedTextSet::InternedTextSet(size_t expected) : slots_(SlotsFor(expected)) { texts_.reserve(expected); }

InternedTextSet::~InternedTextSet() = default;

size_t InternedTextSet::find(std::string_view text, uint32_t hash) const
{
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const uint64_t slot = slots_[i];
        if (slot == 0) return i;
        // Comparing the stored hash first skips most string comparisons.
        if (static_cast<uint32_t>(slot >> 32) == hash && texts_[static_cast<uint32_t>(slot) - 1] == text) return i;
    }
}

bool InternedTextSet::Contains(std::string_view text) const
{
    const uint32_t hash = static_cast<uint32_t>(std::hash<std::string_view>()(text));
    return slots_[find(text, hash)] != 0;
}

bool InternedTextSet::Insert(std::string_view text)
{
    const uint32_t hash = static_cast<uint32_t>(std::hash<std::string_view>()(text));
    size_t i = find(text, hash);
    if (slots_[i] != 0) return false;
    // Grows before the entry that would pass half full: with 16 slots and 8 texts, the 9th gives
    // 18 > 16 and the table goes to 32. The slot from the first find is stale after that, so it is
    // looked up again.
    if ((texts_.size() + 1) * 2 > slots_.size()) {
        grow();
        i = find(text, hash);
    }
    texts_.push_back(keep(text));
    slots_[i] = (uint64_t(hash) << 32) | texts_.size();
    return true;
}

// A text that does not fit opens a new block, sized larger than 1 MiB for a long text, and the
// rest of the old block stays unused. Blocks never move, so the views already returned stay valid.
std::string_view InternedTextSet::keep(std::string_view text)
{
    if (text.size() > blockLeft_) {
        const size_t size = std::max(kBlockSize, text.size());
        blocks_.push_back(std::make_unique<char[]>(size));
        blockNext_ = blocks_.back().get();
        blockLeft_ = size;
    }
    char* at = blockNext_;
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    blockNext_ += text.size();
    blockLeft_ -= text.size();
    return {at, text.size()};
}

void InternedTextSet::grow()
{
    // Re-places each slot by its stored hash; neither the texts nor their indexes change.
    std::vector<uint64_t> old(slots_.size() * 2);
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (const uint64_t slot : old) {
        if (slot == 0) continue;
        size_t i = static_cast<uint32_t>(slot >> 32) & mask;
        while (slots_[i] != 0) i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

// used_ is sized from slots_, which works because slots_ is declared first.
IdSet::IdSet(size_t expected) : slots_(SlotsFor(expected)), used_(slots_.size()) {}

size_t IdSet::find(long long id) const
{
    const size_t mask = slots_.size() - 1;
    for (size_t i = Mix(static_cast<uint64_t>(id)) & mask;; i = (i + 1) & mask)
        if (!used_[i] || slots_[i] == id) return i;
}

bool IdSet::Contains(long long id) const { return used_[find(id)]; }

bool IdSet::Insert(long long id)
{
    size_t i = find(id);
    if (used_[i]) return false;
    if ((size_ + 1) * 2 > slots_.size()) {
        grow();
        i = find(id);
    }
    slots_[i] = id;
    used_[i] = true;
    ++size_;
    return true;
}

void IdSet::grow()
{
    // Inserting into the doubled table rebuilds size_ from 0 and never triggers another grow.
    std::vector<long long> oldSlots(slots_.size() * 2);
    std::vector<bool> oldUsed(oldSlots.size());
    oldSlots.swap(slots_);
    oldUsed.swap(used_);
    size_ = 0;
    for (size_t i = 0; i < oldSlots.size(); ++i)
        if (oldUsed[i]) Insert(oldSlots[i]);
}

} // namespace folio
