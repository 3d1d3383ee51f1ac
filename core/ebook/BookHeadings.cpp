/*
 * Finds the headings of a cp1251 book text and gives each a kind, a level and its title lines.
 * FindBookHeadings trims every line, and Classify sorts it as a named section (a fixed word such
 * as "пролог"), a division (a division word and a number) or a chapter ("глава" and a number, or a
 * bare numeral with or without a title). HeadingWords builds the word lists once. Named sections
 * sit at level 0, divisions at the position where their word first appears, and chapters one below
 * the last division or named section. A heading without a title of its own may take the next line
 * as its title, if LooksLikeTitle accepts it.
 */
#include "ebook/BookHeadings.h"

#include "text/Cp1251.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace folio {

namespace {

// cp1251 literals are written in UTF-8 here and converted once.
std::string Cp(std::string_view utf8) { return cp1251::FromUtf8(utf8); }

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool IsBlank(std::string_view line) { return Trim(line).empty(); }

// A byte counts as a letter when its cp1251 lower and upper case differ, so digits and punctuation
// never count; a capital is a letter equal to its upper case.
bool IsLetter(unsigned char c) { return cp1251::ToLower(static_cast<char>(c)) != cp1251::ToUpper(static_cast<char>(c)); }
bool IsCapital(unsigned char c) { return IsLetter(c) && cp1251::ToUpper(static_cast<char>(c)) == static_cast<char>(c); }

struct Words {
    std::vector<std::string> divisions, named, ordinals;
    std::string chapter;
};

const Words& HeadingWords()
{
    // The lists are converted to cp1251 on the first call only and shared by every later call.
    static const Words words = [] {
        Words w;
        // Order here does not set levels; a division's level comes from where its word first
        // appears in the text.
        for (const char* s : {"том", "часть", "книга"}) w.divisions.push_back(Cp(s));
        for (const char* s : {"пролог", "эпилог", "предисловие", "послесловие", "от автора", "вступление", "введение",
                              "заключение"})
            w.named.push_back(Cp(s));
        // Stems of the ordinals; the longer ones first, so that "пятнадцатая" is not read
        // as "пят" + a long ending.
        for (const char* s : {"одиннадцат", "двенадцат", "тринадцат", "четырнадцат", "пятнадцат", "шестнадцат",
                              "семнадцат", "восемнадцат", "девятнадцат", "двадцат", "тридцат", "перв", "втор",
                              "трет", "четверт", "четвёрт", "пят", "шест", "седьм", "восьм", "девят", "десят",
                              "последн"})
            w.ordinals.push_back(Cp(s));
        w.chapter = Cp("глава");
        return w;
    }();
    return words;
}

// Example for "XIV": there is no C, no XC or XL, and an X run of 1; then IV is matched as a pair,
// so i reaches 3, the full length. "IIII" stops at i = 3 of 4 and fails.
bool IsRoman(std::string_view s)
{
    if (s.empty() || s.size() > 9) return false;
    // Canonical numerals from 1 to 399: C{0,3} (XC|XL|L?X{0,3}) (IX|IV|V?I{0,3}).
    size_t i = 0;
    const auto run = [&](char c, size_t max) {
        size_t n = 0;
        while (i < s.size() && s[i] == c && n < max) ++i, ++n;
        return n;
    };
    const auto pair = [&](char a, char b) {
        if (i + 1 < s.size() && s[i] == a && s[i + 1] == b) return i += 2, true;
        return false;
    };
    run('C', 3);
    // After a subtractive XC or XL, no further L or X is allowed, so "XCX" leaves a byte unread
    // and fails.
    if (!pair('X', 'C') && !pair('X', 'L')) {
        run('L', 1);
        run('X', 3);
    }
    if (!pair('I', 'X') && !pair('I', 'V')) {
        run('V', 1);
        run('I', 3);
    }
    return i == s.size();
}

bool IsArabic(std::string_view s)
{
    // At most three digits: "12" passes, but a year such as "1869" does not.
    return !s.empty() && s.size() <= 3 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsOrdinalWord(const std::string& lower)
{
    // The first stem that is a prefix with an ending of at most three bytes decides. For example,
    // "первая" has the stem "перв" and the letters "ая", so it is accepted.
    for (const std::string& stem : HeadingWords().ordinals) {
        if (lower.size() < stem.size() || lower.compare(0, stem.size(), stem) != 0) continue;
        const size_t ending = lower.size() - stem.size();
        if (ending > 3) continue;
        return std::all_of(lower.begin() + static_cast<long>(stem.size()), lower.end(),
                           [](char c) { return IsLetter(static_cast<unsigned char>(c)); });
    }
    return false;
}

// A number token as divisions and "Глава" take it; `upper` keeps the Roman digits' case.
bool IsNumberWord(std::string_view word)
{
    if (IsArabic(word)) return true;
    // Roman digits are compared in upper case and ordinal stems in lower case, so "xii" and
    // "Первая" both count.
    if (IsRoman(cp1251::ToUpper(word))) return true;
    return IsOrdinalWord(cp1251::ToLower(word));
}

bool EndsLikeSentence(std::string_view s)
{
    // An empty string counts as a sentence end, so callers reject an empty title with the same
    // test.
    if (s.empty()) return true;
    const auto c = static_cast<unsigned char>(s.back());
    // . , : ; - and the en and em dashes (0x96, 0x97)
    return c == '.' || c == ',' || c == ':' || c == ';' || c == '-' || c == 0x96 || c == 0x97;
}

// What follows a number: the end of the line, or "." / ":" and a title.
bool IsTitleTail(std::string_view rest)
{
    // "", "." and ". Утро" pass, but "утро" fails because it does not start with a dot or colon. A
    // title over 100 bytes fails too.
    rest = Trim(rest);
    if (rest.empty() || rest == "." || rest == ":") return true;
    if (rest.front() != '.' && rest.front() != ':') return false;
    rest = Trim(rest.substr(1));
    return !rest.empty() && rest.size() <= 100;
}

// "Часть первая", "Глава 5. Утро": the first word, a number, the tail. Gives the first word
// in small letters when the line has that shape.
std::optional<std::string> NumberedHeadingWord(std::string_view t)
{
    // The whole line must be at most 120 bytes and contain a blank. Any first word is returned;
    // Classify then checks it against the division and chapter words.
    if (t.size() > 120) return std::nullopt;
    const size_t space = t.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const std::string word = cp1251::ToLower(t.substr(0, space));
    std::string_view rest = Trim(t.substr(space + 1));
    size_t end = 0;
    while (end < rest.size() && rest[end] != ' ' && rest[end] != '.' && rest[end] != ':') ++end;
    if (!IsNumberWord(rest.substr(0, end)) || !IsTitleTail(rest.substr(end))) return std::nullopt;
    return word;
}

bool IsBareNumeral(std::string_view t)
{
    // One trailing dot is allowed, so a line reading "XII." or "12" on its own is a chapter.
    if (!t.empty() && t.back() == '.') t.remove_suffix(1);
    return IsRoman(t) || IsArabic(t);
}

bool IsNumeralWithTitle(std::string_view t)
{
    // A dot followed by a blank is required: "3. Встреча" matches, "3.Встреча" does not, and a
    // leading ". " is rejected by dot == 0.
    const size_t dot = t.find(". ");
    if (dot == std::string_view::npos || dot == 0) return false;
    const std::string_view number = t.substr(0, dot);
    if (!IsRoman(number) && !IsArabic(number)) return false;
    const std::string_view title = Trim(t.substr(dot + 2));
    if (title.empty() || title.size() > 100 || EndsLikeSentence(title)) return false;
    const auto first = static_cast<unsigned char>(title.front());
    // The title must start with a capital, a 0xAB byte or a double quote.
    return IsCapital(first) || first == 0xAB || first == '"';
}

// An empty kind means the line is not a heading; the division word is filled for divisions only.
struct LineKind {
    std::optional<BookHeading::Kind> kind;
    std::string division; // the division's word, small letters
    bool hasOwnTitle = false;
};

// The checks run in order: named word, numbered division or chapter, bare numeral, numeral with
// title. The first match wins.
LineKind Classify(std::string_view t)
{
    LineKind k;
    if (t.empty() || t.size() > 120) return k;
    const Words& w = HeadingWords();
    std::string lower = cp1251::ToLower(t);
    // The trailing dot is dropped only for the named-word comparison, so "Эпилог." matches
    // "эпилог".
    if (!lower.empty() && lower.back() == '.') lower.pop_back();
    if (std::find(w.named.begin(), w.named.end(), lower) != w.named.end()) {
        k.kind = BookHeading::Kind::Named;
        return k;
    }
    if (const std::optional<std::string> word = NumberedHeadingWord(t)) {
        // A blank is sure to exist here, because NumberedHeadingWord returned a word.
        const std::string_view tail = Trim(t.substr(t.find(' ')));
        // The heading is titled when a dot or colon is followed by text: "Глава 5. Утро" is
        // titled, while "Глава 5." and "Глава пятая" are not.
        const bool titled = tail.find_first_of(".:") != std::string_view::npos &&
                            !Trim(tail.substr(tail.find_first_of(".:") + 1)).empty();
        if (std::find(w.divisions.begin(), w.divisions.end(), *word) != w.divisions.end()) {
            k.kind = BookHeading::Kind::Division;
            k.division = *word;
            k.hasOwnTitle = titled;
            return k;
        }
        if (*word == w.chapter) {
            k.kind = BookHeading::Kind::Chapter;
            k.hasOwnTitle = titled;
            return k;
        }
    }
    if (IsBareNumeral(t)) {
        k.kind = BookHeading::Kind::Chapter;
        return k;
    }
    if (IsNumeralWithTitle(t)) {
        k.kind = BookHeading::Kind::Chapter;
        k.hasOwnTitle = true;
    }
    return k;
}

bool LooksLikeTitle(const std::vector<std::string_view>& lines, size_t i)
{
    const std::string_view t = Trim(lines[i]);
    // Up to 150 bytes and not ending in punctuation, so a prose sentence is not taken as a title.
    if (t.empty() || t.size() > 150 || EndsLikeSentence(t)) return false;
    const auto first = static_cast<unsigned char>(t.front());
    if (!IsCapital(first) && first != 0xAB && first != '"') return false;
    // A line that is itself a heading or a scene break is never a title.
    if (Classify(t).kind || IsSceneBreak(lines[i])) return false;
    // The title must be followed by a blank line or the end of the text.
    return i + 1 == lines.size() || IsBlank(lines[i + 1]);
}

} // namespace

bool IsSceneBreak(std::string_view line)
{
    const std::string_view t = Trim(line);
    if (t.empty()) return false;
    size_t stars = 0;
    for (const char c : t) {
        if (c == '*') ++stars;
        else if (c != ' ' && c != '\t') return false;
    }
    // At least two stars with only blanks between them: "* * *" and "**" qualify, while "*" and
    // "**x" do not.
    return stars >= 2;
}

std::vector<BookHeading> FindBookHeadings(const std::vector<std::string>& lines)
{
    // The views point into the given strings, which stay alive for the whole call.
    return FindBookHeadings(std::vector<std::string_view>(lines.begin(), lines.end()));
}

std::vector<BookHeading> FindBookHeadings(const std::vector<std::string_view>& lines, const LinesPassed& passed)
{
    std::vector<BookHeading> headings;
    std::vector<std::string> divisionOrder; // division words in order of first occurrence
    // Starting at -1 gives chapters before any division or named section level 0.
    int openLevel = -1;                     // level of the last division or named section
    for (size_t i = 0; i < lines.size(); ++i) {
        if (passed && i % kLinesBetweenPassedCalls == 0 && i) passed();
        const std::string_view t = Trim(lines[i]);
        const LineKind k = Classify(t);
        if (!k.kind) continue;
        BookHeading h;
        h.kind = *k.kind;
        h.line = i;
        h.title.emplace_back(t);
        switch (h.kind) {
        case BookHeading::Kind::Named:
            h.level = 0;
            openLevel = 0;
            break;
        case BookHeading::Kind::Division: {
            auto at = std::find(divisionOrder.begin(), divisionOrder.end(), k.division);
            // Levels follow first appearance: with "Том 1", "Часть 1", "Глава 1", the volume gets
            // level 0, the part 1 and the chapter 2. A later "Том 2" sets openLevel back to 0.
            if (at == divisionOrder.end()) at = divisionOrder.insert(divisionOrder.end(), k.division);
            h.level = static_cast<int>(at - divisionOrder.begin());
            openLevel = h.level;
            break;
        }
        case BookHeading::Kind::Chapter:
            h.level = openLevel + 1;
            break;
        }
        // Named sections never take a following line as their title.
        if (!k.hasOwnTitle && h.kind != BookHeading::Kind::Named) {
            size_t next = i + 1;
            // Only chapters skip blank lines to find a title; a division looks at the very next
            // line alone.
            if (h.kind == BookHeading::Kind::Chapter)
                while (next < lines.size() && IsBlank(lines[next])) ++next;
            if (next < lines.size() && LooksLikeTitle(lines, next)) {
                h.titleLine = next;
                h.title.emplace_back(Trim(lines[next]));
                // Jumping past the title line keeps it from being classified again as a heading.
                i = next;
            }
        }
        headings.push_back(std::move(h));
    }
    return headings;
}

} // namespace folio
