#pragma once
// Source texts saved in UTF-8. Editors get texts from everywhere, and today most of them are
// UTF-8; the workbench works on cp1251, so such a text is recognised and recoded on loading
// instead of being taken for cp1251 (or cp866) bytes.

#include <cstdint>
#include <string>
#include <string_view>

namespace folio {

// True when every byte belongs to a valid UTF-8 sequence (plain ASCII and nothing are valid).
bool IsValidUtf8(std::string_view bytes);

// How many bad sequences a text may hold and still be taken for UTF-8: one for every ten
// characters outside ASCII. A UTF-8 book damaged here and there (a byte lost in a copy, a
// character cut at the end) stays far below; a cp1251, cp866 or KOI8-R text is far above,
// since nearly every Russian letter of it is a bad sequence and a pair of its bytes only
// rarely makes a valid one.
inline constexpr size_t kUtf8CharactersPerBadSequence = 10;

// True when the bytes are to be read as UTF-8: they start with the UTF-8 byte-order mark, or
// they hold characters outside ASCII and at most one bad sequence for every
// kUtf8CharactersPerBadSequence of them. Plain ASCII is the same in both and is not
// reported as UTF-8. Callers decide on a whole file, never on a part of it.
bool LooksLikeUtf8(std::string_view bytes);

// The cp1251 text of UTF-8 bytes: the byte-order mark dropped, every character that cp1251
// has as its cp1251 byte, a character it lacks as a close cp1251 form where one is obvious
// (typographic hyphens and dashes, spaces, quotes and primes, accented Latin letters as their
// plain letters; combining accents and zero-width characters vanish), and "?" otherwise.
// A bad sequence (a byte that starts none, or the longest start of a sequence that breaks
// off) is one "?".
std::string Utf8ToCp1251(std::string_view utf8);

// LooksLikeUtf8 over a text that comes a block at a time (a character may span two blocks):
// the same answer as LooksLikeUtf8 over the blocks joined.
class Utf8Verdict {
public:
    void Add(std::string_view bytes);
    // The answer for everything added, once the text has ended.
    bool Finish();
    // True when no `bytesLeft` bytes more could make the answer true: the rest need not be read.
    bool RuledOut(std::uint64_t bytesLeft) const;

private:
    void Count(bool valid, size_t length);
    bool Bom() const;

    char head_[3] = {}; // the first bytes: a byte-order mark counts there only
    size_t headSize_ = 0;
    std::uint64_t characters_ = 0, bad_ = 0;
    char pending_[4] = {};  // the start of a character the next block completes
    size_t pendingSize_ = 0;
};

// Utf8ToCp1251 over a text that comes a block at a time: the same bytes as Utf8ToCp1251
// over the blocks joined.
class Utf8Recoder {
public:
    // Appends the cp1251 of the bytes to `out`; a character cut at the end of the bytes waits
    // for the next call, unless `last`.
    void Recode(std::string_view bytes, bool last, std::string& out);

private:
    bool started_ = false;
    char pending_[4] = {};
    size_t pendingSize_ = 0;
};

// The bytes as cp1251: recoded from UTF-8 when LooksLikeUtf8 says so, unchanged otherwise.
// `wasUtf8` (when given) tells which.
std::string SourceBytesToCp1251(std::string_view bytes, bool* wasUtf8 = nullptr);

} // namespace folio
