#pragma once
// Values put into an HTML page must not change the page's structure: a value inside a quoted
// attribute must not end the attribute, a description inside a <textarea> must not end the
// textarea, a name in the page's text must not open an element (a <script>, an <input>, a
// </form>). FillPlaceholder finds out where each placeholder stands by reading the page the
// way a browser's tokenizer does, and neutralises only what would act there: a double quote
// in a double-quoted attribute, "</textarea" in a textarea, "<" that would open a tag in
// text, and "&" that would start a character reference. Everything else, "<" and "&" in
// ordinary prose among it, is inserted as it stands. What the browser shows and what the
// form submits is the value itself.

#include <string>
#include <string_view>

namespace folio {

// The text with every occurrence of the placeholder (case-sensitive) replaced by the value,
// made safe for the place it stands in.
std::string FillPlaceholder(std::string_view page, std::string_view placeholder, std::string_view value);

// The value made safe inside an unquoted attribute value (value=%GENRE_ID%).
std::string SafeUnquotedAttribute(std::string_view value);
// The value made safe in the text between tags.
std::string SafeText(std::string_view value);

} // namespace folio
