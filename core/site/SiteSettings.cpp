/*
 * Reads the site URLs and the proxy settings from the "site" rows of config.tbl, and parses
 * boolean text. Any name with no row keeps the default of SiteSettings.
 */
#include "site/SiteSettings.h"

#include "table/TxtTable.h"
#include "text/Cp1251.h"

#include <charconv>

namespace folio {

// Trims spaces and accepts "true" or "false" in any case, or a whole integer, which is true when
// nonzero. Anything else gives defaultValue: " 0 " gives false, and "yes" gives the default.
bool ParseBooleanText(std::string_view text, bool defaultValue)
{
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    const std::string word = cp1251::ToLower(text);
    if (word == "true") return true;
    if (word == "false") return false;
    long long number = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), number);
    if (ec == std::errc() && end == word.data() + word.size() && !word.empty()) return number != 0;
    return defaultValue;
}

SiteSettings LoadSiteSettings(const std::string& dbFolder)
{
    SiteSettings s;
    TVtTxtTable config(dbFolder + "config.tbl");
    config.SetFilter("id_config", std::string("site"));
    const auto take = [&](const char* name, std::string& target) {
        if (config.Locate("cf_name", std::string(name))) target = config.GetValue("cf_value");
    };
    take("author", s.authorUrl);
    take("series", s.seriesUrl);
    take("genres", s.genresUrl);
    // The text goes through ParseBooleanText, so an unreadable value leaves the proxy off.
    if (config.Locate("cf_name", std::string("proxyenabled")))
        s.proxyEnabled = ParseBooleanText(config.GetValue("cf_value"), false);
    take("proxy", s.proxyHost);
    take("proxyport", s.proxyPort);
    config.Abandon(); // edited by hand; never rewritten
    return s;
}

std::string SiteOf(std::string_view url)
{
    const size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) return std::string(url);
    const size_t end = url.find_first_of("/?#", scheme + 3);
    return std::string(url.substr(0, end));
}

} // namespace folio
