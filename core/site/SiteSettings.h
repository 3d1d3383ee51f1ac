#pragma once
// The addresses of the three reference reports and the proxy, from the "site" rows of
// "config.tbl" (read only: the window never writes them).

#include <string>
#include <string_view>

namespace folio {

struct SiteSettings {
    std::string authorUrl = "http://example.org/cgi-bin/reports.cgi?authors";
    std::string seriesUrl = "http://example.org/cgi-bin/reports.cgi?series";
    std::string genresUrl = "http://example.org/cgi-bin/reports.cgi?groups";
    bool proxyEnabled = false;
    std::string proxyHost;
    std::string proxyPort;
};

// The defaults above overridden by every "site" row present ("author", "series", "genres",
// "proxyenabled", "proxy", "proxyport").
SiteSettings LoadSiteSettings(const std::string& dbFolder);

// A boolean as "config.tbl" writes it: a number (non-zero is on) or the words true and false
// in any case; anything else is `defaultValue`.
bool ParseBooleanText(std::string_view text, bool defaultValue);

// "scheme://host[:port]" of an address, for the window's caption; the address itself when it
// has no scheme.
std::string SiteOf(std::string_view url);

} // namespace folio
