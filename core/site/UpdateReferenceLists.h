#pragma once
// The whole reference-list update: the series, genre and author reports downloaded in that
// order and each merged before the next is fetched. Runs on any thread; it reports its
// progress through callbacks, which the window forwards to its own thread.

#include "site/HttpGet.h"
#include "site/SiteSettings.h"
#include "settings/IniFile.h"

#include <functional>
#include <string>

namespace folio {

// The message of a download that failed.
inline constexpr const char* kConnectionErrorMessage = "ошибка связи";

struct UpdateListsEvents {
    std::function<void(const std::string& statusText)> status; // UTF-8
    std::function<void(int max)> progressRange;                // 0..max, position 0
    std::function<void(int position)> progress;
};

struct UpdateListsResult {
    bool complete = false;   // all three lists merged
    std::string failedUrl;   // the address whose download failed
    std::string detail;      // libcurl's reason or the HTTP status
    int authors = 0;         // authors in the rebuilt table; 0 when it was left alone
};

// The limits of each download from the settings file: [site] "timeout" (seconds for a whole
// download, 300) and "maxsize" (megabytes of one answer, 64); 0 lifts a limit.
HttpGetOptions ReadTransferLimits(const IniFile& settings, HttpGetOptions transfer = {});

// An answer that is not a report text (compressed, or declared UTF-8 and not UTF-8) fails
// like a download, with its reason; a report in UTF-8 is recoded to cp1251 first.
// A line that does not parse ends the run with folio::Error; the list being merged is then
// not written and the lists merged before it stay merged. `transfer` supplies time-outs and
// cancellation; its proxy fields are replaced by those of `site`.
UpdateListsResult UpdateReferenceLists(const SiteSettings& site, const std::string& dbFolder,
                                       const UpdateListsEvents& events = {}, HttpGetOptions transfer = {});

} // namespace folio
