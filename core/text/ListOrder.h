#pragma once
// The order of the sorted reference lists (authors, aliases, series), on cp1251 names: as an
// editor reads them, alphabetically without regard to letter case rather than by byte value
// (which puts "Ё" before "А" and every capital before every small letter). Blanks and
// punctuation come first, then digits, then Latin letters, then Cyrillic ones with "Ё" right
// after "Е". Names equal but for letter case keep a fixed order all the same (by bytes).
// The window's lists and the console tool sort with this one rule, so the first author (who
// gives the file names their prefix) is the same whoever chose the authors.

#include <string_view>

namespace folio {

bool ListLess(std::string_view a, std::string_view b);

} // namespace folio
