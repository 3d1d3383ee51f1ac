#pragma once
// The headings of a processed book text (cp1251 lines, one paragraph per line, blank lines
// as they are), from which the EPUB and FB2 books take their sections and tables of
// contents. A line is compared without its leading and trailing blanks and without regard
// to case. The rules:
//
//  1. Division: "Том", "Часть" or "Книга", then a number (an ordinal word such as "первая",
//     "третий", "двенадцатая", "последняя", or Arabic digits, or a Roman numeral), then the
//     end of the line or "." or ":" and a title ("Часть 2. Война"). Divisions nest in the
//     order in which their words first occur in the book: in a book that says "Часть
//     первая" before "Книга первая", books are inside parts.
//  2. Named section: the whole line is "Пролог", "Эпилог", "Предисловие", "Послесловие",
//     "От автора", "Вступление", "Введение" or "Заключение" (a closing "." allowed). It
//     stands at the outermost level, beside the outermost divisions.
//  3. Chapter: "Глава" and a number as in 1 ("ГЛАВА V", "Глава 5", "Глава пятая"), with an
//     optional title as in 1; or a Roman numeral or 1 to 3 Arabic digits alone on the line
//     (a closing "." allowed); or such a numeral, ". " and a short title ("V. Старцы") of
//     at most 100 characters that does not end in ".", ",", ":", ";" or a dash. Chapters
//     go inside the division or named section last opened.
//  4. Title line: a division or chapter heading without a title of its own takes the next
//     line as its title when that line looks like one: at most 150 characters, beginning
//     with a capital letter or a quotation mark, not ending in ".", ",", ":", ";" or a dash,
//     not a heading itself, and followed by a blank line or the end of the text. For a
//     division it must follow the heading at once; for a chapter blank lines may come
//     between ("XX", blank lines, "Смерть"), since chapters often stand apart like that.
//  5. Break: a line of nothing but asterisks and blanks, at least two asterisks ("* * *").
//     It separates scenes inside a section and is no heading.
//  Everything else is text: a short line such as "Конец" or "Она перебила его:" too.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace folio {

struct BookHeading {
    enum class Kind { Division, Named, Chapter };
    Kind kind = Kind::Chapter;
    int level = 0;                  // 0: outermost
    size_t line = 0;                // index of the heading line
    size_t titleLine = 0;           // index of its separate title line; 0 when none
    std::vector<std::string> title; // cp1251, the heading line and its title line, trimmed
};

// Called every few thousand lines of a pass over the text, so that a caller holding the text
// mapped can let go of the pages passed (they are read again if a line is looked at again).
using LinesPassed = std::function<void()>;
inline constexpr size_t kLinesBetweenPassedCalls = 1 << 14;

std::vector<BookHeading> FindBookHeadings(const std::vector<std::string_view>& lines, const LinesPassed& passed = {});
// The same over lines held as strings.
std::vector<BookHeading> FindBookHeadings(const std::vector<std::string>& lines);

// Whether the line is a scene break (rule 5).
bool IsSceneBreak(std::string_view line);

} // namespace folio
