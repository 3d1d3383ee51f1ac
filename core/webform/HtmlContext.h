#pragma once
// Values put into an HTML page must not change the page's structure: a value inside a quoted
// attribute must not end the attribute, a description inside a <textarea> must not end the
// textarea, a name in the page's text must not open an element (a <script>, an <input>, a
// </form>), a value in a string of the page's own script (or of an event-handler attribute
// such as onclick) must not end the string. FillPlaceholders finds out where each placeholder
// stands by reading the page the way a browser's tokenizer does, and neutralises only what
// would act there: a double quote in a double-quoted attribute, "</textarea" in a textarea,
// "<" that would open a tag in text, "&" that would start a character reference, quotes,
// backslashes and line breaks in a script string. Everything else, "<" and "&" in ordinary
// prose among it, is inserted as it stands. What the browser shows, what a script sees and
// what the form submits is the value itself ("&mdash;" typed by the editor arrives as those
// seven characters).
//
// The page is read once, left to right: a value that holds a placeholder's name, or markup,
// is never read again.

#include <span>
#include <string>
#include <string_view>

namespace folio {

struct PagePlaceholder {
    std::string_view name; // case-sensitive, e.g. "%TITLE%"
    std::string value;
    // The form's own elements (the option lists): inserted as they are where an element may
    // stand, made safe like any value elsewhere.
    bool markup = false;
};

// The page with every occurrence of every placeholder replaced by its value, made safe for
// the place it stands in. Where two names could match at one place the earlier entry wins.
std::string FillPlaceholders(std::string_view page, std::span<const PagePlaceholder> placeholders);

// One placeholder: FillPlaceholders with a single entry.
std::string FillPlaceholder(std::string_view page, std::string_view placeholder, std::string_view value);

} // namespace folio
