#pragma once
// Integers written as text in tables and reports: decimal with an optional sign, blanks around
// the number allowed, nothing else after it ("5x" is no number).

#include <charconv>
#include <string_view>
#include <system_error>

namespace folio {

inline bool ParseDecimalInteger(std::string_view text, long long& out)
{
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

} // namespace folio
