#pragma once
// Source texts saved in UTF-8. Editors get texts from everywhere, and today most of them are
// UTF-8; the workbench works on cp1251, so such a text is recognised and recoded on loading
// instead of being taken for cp1251 (or cp866) bytes.

#include <string>
#include <string_view>

namespace folio {

// True when the bytes are UTF-8: they start with the UTF-8 byte-order mark, or they are valid
// UTF-8 and hold at least one character outside ASCII. A cp1251 Russian text is practically
// never valid UTF-8 (two letters in a row already break it), and plain ASCII is the same in
// both, so it is not reported as UTF-8.
bool LooksLikeUtf8(std::string_view bytes);

// The cp1251 text of UTF-8 bytes: the byte-order mark dropped, every character that cp1251
// has as its cp1251 byte, a character it lacks as a close cp1251 form where one is obvious
// (typographic hyphens and dashes, spaces, quotes and primes, accented Latin letters as their
// plain letters; combining accents and zero-width characters vanish), and "?" otherwise,
// as for a byte sequence that is not UTF-8.
std::string Utf8ToCp1251(std::string_view utf8);

// The bytes as cp1251: recoded from UTF-8 when LooksLikeUtf8 says so, unchanged otherwise.
// `wasUtf8` (when given) tells which.
std::string SourceBytesToCp1251(std::string_view bytes, bool* wasUtf8 = nullptr);

} // namespace folio
