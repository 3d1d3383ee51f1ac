#pragma once
// The book's cp1251 text as the UTF-8 that XML books hold. Every cp1251 character has its
// place in Unicode except the one unassigned byte 0x98; control characters other than the
// tab cannot stand in XML at all. Either is refused with the line it is on, so a book is
// never written with a character changed behind the editor's back.

#include <string>
#include <string_view>

namespace folio {

// Throws folio::Error naming `where` and the line (1-based) when the text holds a
// character a book cannot carry.
std::string BookUtf8(std::string_view cp1251Text, std::string_view where, size_t lineNumber = 0);
// The check alone.
void CheckBookText(std::string_view cp1251Text, std::string_view where, size_t lineNumber = 0);
// Appends the UTF-8 of checked text.
void AppendUtf8(std::string& out, std::string_view cp1251Text);

// Checked text as XML element text in UTF-8, escaped as libxml2 escapes text ("<", ">", "&"
// and '"' as entities), written at `out`, which has room for kXmlTextRoom bytes a byte and
// kXmlTextSlack more; returns the end.
inline constexpr size_t kXmlTextRoom = 6, kXmlTextSlack = 8;
char* WriteXmlTextUtf8(char* out, std::string_view cp1251Text);

} // namespace folio
