/*
 * Converts a file name or path between UTF-8 and cp1251 one slash-separated part at a time. Each
 * part is judged on its own, and a part already in the target encoding passes through unchanged.
 */
#include "text/FileNameText.h"

#include "text/Cp1251.h"
#include "text/Utf8Source.h"

namespace folio {

namespace {

// Applies convert to every part of the path between separators, keeping the separators.
template <class Convert>
std::string EachPart(std::string_view path, Convert convert)
{
    std::string out;
    out.reserve(path.size());
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        out += convert(part);
        // Only the last part has no slash after it, so separators are copied exactly; "a/" gives
        // "a/".
        if (slash == std::string_view::npos) break;
        out += '/';
        path.remove_prefix(slash + 1);
    }
    return out;
}

} // namespace

std::string FileNameToUtf8(std::string_view name)
{
    return EachPart(name, [](std::string_view part) {
        return IsValidUtf8(part) ? std::string(part) : cp1251::ToUtf8(part);
    });
}

std::string FileNameToCp1251(std::string_view name)
{
    return EachPart(name, [](std::string_view part) {
        return IsValidUtf8(part) ? Utf8ToCp1251(part) : std::string(part);
    });
}

} // namespace folio
