// folio update-lists: the series, genre and author lists downloaded from the site with the
// addresses and proxy of "config.tbl" and merged into the tables; progress on standard error.
#include "Command.h"

#include "site/UpdateReferenceLists.h"

#include <cstdio>

namespace foliocli {

namespace {

void StatusLine(const std::string& text)
{
    std::fputs((text + "\n").c_str(), stderr);
    std::fflush(stderr);
}

int RunUpdateLists(Context& context, const std::vector<std::string>& args)
{
    if (!args.empty()) return UsageError("update-lists takes no arguments");
    const folio::SiteSettings site = folio::LoadSiteSettings(context.folders.db);
    folio::UpdateListsEvents events;
    events.status = StatusLine;
    int lastPercent = -1, range = 0;
    events.progressRange = [&](int max) { range = max; };
    events.progress = [&](int position) {
        const int percent = range > 0 ? position * 100 / range : 100;
        if (context.progress && percent / 10 != lastPercent / 10) StatusLine(std::to_string(percent) + "%");
        lastPercent = percent;
    };
    const folio::UpdateListsResult r = folio::UpdateReferenceLists(site, context.folders.db, events, folio::ReadTransferLimits(context.settings));
    if (!r.complete) {
        PrintError(std::string(folio::kConnectionErrorMessage) + ": " + r.failedUrl + ": " + r.detail);
        return kFailed;
    }
    PrintLine("series.tbl, genres.tbl: merged");
    if (r.authors > 0)
        PrintLine("authors.tbl: " + std::to_string(r.authors) + " authors");
    else
        PrintLine("authors.tbl: kept as it was (the author report held no author)");
    return kDone;
}

} // namespace

FOLIO_COMMAND({"update-lists", "",
               "download the site's series, genre and author lists (addresses and proxy of config.tbl) "
               "and merge them into the tables",
               true, &RunUpdateLists});

} // namespace foliocli
