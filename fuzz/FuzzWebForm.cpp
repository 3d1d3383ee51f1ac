// Fuzz target: the web form filled from a template of any bytes with values of any bytes.
// The input is split at the first two NUL bytes into template, value A and value B, which
// stand for the title and the description. Besides crashes and sanitizer findings it checks
// what the fill promises: the template is read once (the page grows by no more than the
// values' escaped size per placeholder occurrence, so a value full of placeholder names
// cannot multiply), a value never ends its textarea or script element or opens an element in
// text, and a template without placeholders comes back unchanged.
#include "webform/HtmlContext.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Check(bool ok, const char* what)
{
    if (ok) return;
    std::fprintf(stderr, "web form promise broken: %s\n", what);
    std::abort();
}

size_t Count(std::string_view text, std::string_view what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

std::string Lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t first = input.find('\0');
    const size_t second = first == std::string_view::npos ? first : input.find('\0', first + 1);
    const std::string_view page = input.substr(0, first);
    const std::string_view a = first == std::string_view::npos ? std::string_view() : input.substr(first + 1, second - first - 1);
    const std::string_view b = second == std::string_view::npos ? std::string_view() : input.substr(second + 1);

    const folio::PagePlaceholder placeholders[] = {{"%A%", std::string(a)}, {"%B%", std::string(b)}};
    const std::string filled = folio::FillPlaceholders(page, placeholders);

    // Escaping makes a byte at most 10 bytes (a "<" in a script comment of an unquoted
    // attribute: "&#60;&#32;"), a script string literal adds 2 quotes (5 bytes each there).
    const size_t occurrences = Count(page, "%A%") + Count(page, "%B%");
    Check(filled.size() <= page.size() + occurrences * (10 * (a.size() + b.size()) + 10), "the page is read once");
    if (occurrences == 0) Check(filled == page, "no placeholder, no change");

    // Values in fixed places of a known page: nothing of them acts as markup there.
    for (const std::string_view value : {a, b}) {
        const std::string v(value);
        const folio::PagePlaceholder one[] = {{"%V%", v}};
        const std::string textarea = Lower(folio::FillPlaceholders("<textarea>%V%</textarea>", one));
        Check(Count(textarea, "</textarea") == 1, "a value never ends its textarea");
        const std::string script = Lower(folio::FillPlaceholders("<script>var t = '%V%'; var u = %V%;</script>", one));
        Check(Count(script, "</script") == 1, "a value never ends the script element");
        Check(Count(script, "'") == 2, "a value never ends a script string");
        const std::string text = folio::FillPlaceholders("<p>%V%</p>", one);
        for (size_t at = text.find('<', 3); at + 4 < text.size(); at = text.find('<', at + 1)) {
            const char next = text[at + 1];
            Check(!((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') || next == '/' || next == '!' || next == '?'),
                  "a value never opens an element in text");
        }
    }
    return 0;
}
