/*
 * Splits a site author name into a last name and up to two initials, working on either cp1251 or
 * UTF-8 bytes. SplitAuthorName trims the name and takes the text before the first blank as the
 * surname, which IsSurname checks. It then reads initials, each one letter as measured by
 * LetterLength followed by a dot. Any mismatch returns the trimmed name whole as the nickname with
 * the other fields empty. Display and FileAs either join the parts or return the nickname,
 * choosing by whether the last name is set.
 */
#include "ebook/AuthorName.h"

#include <vector>

namespace folio {

namespace {

// Only blanks are trimmed; tabs stay part of the name.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Length in bytes of the letter at the start of s, or 0 when s does not start with a
// letter (in UTF-8 a letter outside ASCII is one 2-byte sequence here: Cyrillic).
size_t LetterLength(std::string_view s, bool utf8)
{
    if (s.empty()) return 0;
    const auto c = static_cast<unsigned char>(s[0]);
    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return 1;
    // In cp1251, bytes from 0xC0 up and the two bytes 0xA8 and 0xB8 count as letters.
    if (!utf8) return c >= 0xC0 || c == 0xA8 || c == 0xB8 ? 1 : 0;
    if ((c == 0xD0 || c == 0xD1) && s.size() >= 2) return 2;
    return 0;
}

bool IsSurname(std::string_view s, bool utf8)
{
    if (s.empty()) return false;
    for (size_t i = 0; i < s.size();) {
        if (s[i] == '-') {
            ++i;
            continue;
        }
        const size_t n = LetterLength(s.substr(i), utf8);
        if (!n) return false;
        i += n;
    }
    // Hyphens alone pass the loop, so this line requires the surname to start with a letter:
    // "Салтыков-Щедрин" passes, but "-Л" does not.
    return LetterLength(s, utf8) > 0;
}

} // namespace

std::string AuthorName::Display() const
{
    if (last.empty()) return nickname;
    std::string s = first;
    if (!middle.empty()) s += " " + middle;
    return s + " " + last;
}

std::string AuthorName::FileAs() const
{
    if (last.empty()) return nickname;
    std::string s = last + ", " + first;
    if (!middle.empty()) s += " " + middle;
    return s;
}

AuthorName SplitAuthorName(std::string_view name, bool utf8)
{
    AuthorName a;
    name = Trim(name);
    // The nickname is set first, so every early return below gives the whole trimmed name.
    a.nickname = std::string(name);
    const size_t space = name.find(' ');
    if (space == std::string_view::npos) return a;
    const std::string_view surname = name.substr(0, space);
    std::string_view rest = Trim(name.substr(space + 1));
    if (!IsSurname(surname, utf8)) return a;
    std::vector<std::string> initials;
    while (!rest.empty()) {
        const size_t n = LetterLength(rest, utf8);
        // Example: for "Толстой Л.Н." the rest "Л.Н." gives "Л." and then "Н.". "Толстой Лев"
        // stops here, because the byte after the first letter is not a dot.
        if (!n || rest.size() <= n || rest[n] != '.') return a;
        initials.emplace_back(rest.substr(0, n + 1));
        rest = Trim(rest.substr(n + 1));
    }
    // Three or more initials keep the name whole.
    if (initials.empty() || initials.size() > 2) return a;
    // Only a full match clears the nickname, so exactly one of the two shapes is filled.
    a.nickname.clear();
    a.last = std::string(surname);
    a.first = initials[0];
    if (initials.size() == 2) a.middle = initials[1];
    return a;
}

} // namespace folio
