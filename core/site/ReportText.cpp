#include "site/ReportText.h"

#include "text/Cp1251.h"
#include "text/Utf8Source.h"

namespace folio {
namespace {

// The charset parameter of a Content-Type, in small letters; empty when there is none.
std::string charsetOf(std::string_view contentType)
{
    const std::string lower = cp1251::ToLower(contentType);
    const size_t at = lower.find("charset=");
    if (at == std::string::npos) return {};
    size_t from = at + 8;
    if (from < lower.size() && lower[from] == '"') ++from;
    size_t end = from;
    while (end < lower.size() && lower[end] != ';' && lower[end] != '"' && lower[end] != ' ') ++end;
    return lower.substr(from, end - from);
}

bool isAscii(std::string_view s)
{
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

} // namespace

ReportText DecodeReportText(std::string body, std::string_view contentType)
{
    ReportText r;
    // A compressed file as the answer itself (not a content encoding, which is undone on the
    // way): no lines to read in it.
    if (body.size() >= 2 && static_cast<unsigned char>(body[0]) == 0x1F && static_cast<unsigned char>(body[1]) == 0x8B) {
        r.reason = "ответ сжат (gzip), а не текст справочника";
        return r;
    }
    const std::string charset = charsetOf(contentType);
    const bool declaredUtf8 = charset == "utf-8" || charset == "utf8";
    if (LooksLikeUtf8(body)) {
        r.text = Utf8ToCp1251(body);
    } else if (declaredUtf8 && !isAscii(body)) {
        r.reason = "ответ объявлен в UTF-8, но в нём не UTF-8";
        return r;
    } else {
        r.text = std::move(body);
    }
    r.ok = true;
    return r;
}

} // namespace folio
