#pragma once
// The processed text cut into nested sections at its headings (BookHeadings.h), in UTF-8,
// as both book formats lay it out. Each non-blank line is one paragraph, its indent and
// trailing blanks dropped (the reader indents); a blank line is an empty line, except the
// blank lines that only set a heading apart from the text around it and those at the very
// start and end of a section.

#include "ebook/BookHeadings.h"

#include <string>
#include <string_view>
#include <vector>

namespace folio {

struct BookBlock {
    enum class Kind { Paragraph, EmptyLine, SceneBreak };
    Kind kind = Kind::Paragraph;
    // cp1251, a view into the text the sections were built from (which must outlive them):
    // a book is the size of its text, so the text is not held twice. Writers convert it.
    std::string_view text;
};

struct BookSection {
    std::vector<std::string> title; // UTF-8 lines; none for the text before the first heading
    std::vector<BookBlock> blocks;  // the text, before any subsection
    std::vector<BookSection> sections;
};

// Throws folio::Error (naming the line) when a line holds a character a book cannot carry,
// and when the text has no paragraph at all. `passed` as FindBookHeadings calls it.
std::vector<BookSection> BuildBookSections(const std::vector<std::string_view>& cp1251Lines,
                                           const LinesPassed& passed = {});

// A block's text in UTF-8, appended to `out` (checked when the sections were built).
void AppendBlockUtf8(std::string& out, std::string_view cp1251Text);

// The heading as one line, for tables of contents: "I. Федор Павлович Карамазов".
std::string SectionLabel(const BookSection& section);

} // namespace folio
