#pragma once
// The key under which a chosen author, genre or series is kept in [authors], [genres] or
// [series] of "project.cfg". The key is the entry's name as the reference list shows it.
//
// An INI key cannot hold every name: "=" ends the key, a key line starting with "[" or ";"
// reads as a section or a comment, blanks at either end are trimmed away, and keys that
// differ only in letter case are one key. Such characters are written as "%" and two
// capital hexadecimal digits of the cp1251 byte, so the name comes back unchanged. Every
// other name is stored exactly as it stands, as it always was; a "%" stays a plain "%"
// unless two capital hexadecimal digits follow it.

#include <string>
#include <string_view>
#include <vector>

namespace folio {

// The key for a name. With escapeLetters every letter is written as an escape as well,
// which gives a key that differs, letter case aside, from the key of every other name.
std::string EncodeChoiceKey(std::string_view name, bool escapeLetters = false);
// The name a key stands for.
std::string DecodeChoiceKey(std::string_view key);

// The keys for names written together into one section, in the same order: a name whose
// key would be taken, letter case aside, by an earlier one gets its letters escaped.
// Equal names give equal keys (one key in the file). Throws folio::Error when no distinct
// key can be made.
std::vector<std::string> EncodeChoiceKeys(const std::vector<std::string>& names);

} // namespace folio
