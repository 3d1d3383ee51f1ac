#pragma once
// A site author name split for the books: "Толстой Л.Н." (or "Толстой Л. Н.", "Толстой Л.")
// is the last name and one or two initials, which become the first and the middle name.
// A name of any other shape is kept whole as a nickname (FB2) / a plain creator (EPUB).

#include <string>
#include <string_view>

namespace folio {

struct AuthorName {
    std::string last, first, middle; // set when the name has the shape above
    std::string nickname;            // the whole name otherwise
    // As a reader shows it: "Л. Н. Толстой", or the nickname.
    std::string Display() const;
    // As a catalogue sorts it: "Толстой, Л. Н.", or the nickname.
    std::string FileAs() const;
};

// Works on UTF-8 as well as cp1251 (it looks at ASCII blanks and dots only, and at the
// initial being one letter).
AuthorName SplitAuthorName(std::string_view name, bool utf8);

} // namespace folio
