#pragma once
// The processed text cut into nested sections at its headings (BookHeadings.h), in UTF-8,
// as both book formats lay it out. Each non-blank line is one paragraph, its indent and
// trailing blanks dropped (the reader indents); a blank line is an empty line, except the
// blank lines that only set a heading apart from the text around it and those at the very
// start and end of a section.

#include <string>
#include <vector>

namespace folio {

struct BookBlock {
    enum class Kind { Paragraph, EmptyLine, SceneBreak };
    Kind kind = Kind::Paragraph;
    std::string text; // UTF-8; empty for an empty line
};

struct BookSection {
    std::vector<std::string> title; // UTF-8 lines; none for the text before the first heading
    std::vector<BookBlock> blocks;  // the text, before any subsection
    std::vector<BookSection> sections;
};

// Throws folio::Error (naming the line) when a line holds a character a book cannot carry,
// and when the text has no paragraph at all.
std::vector<BookSection> BuildBookSections(const std::vector<std::string>& cp1251Lines);

// The heading as one line, for tables of contents: "I. Федор Павлович Карамазов".
std::string SectionLabel(const BookSection& section);

} // namespace folio
