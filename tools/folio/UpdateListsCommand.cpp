// folio update-lists: the series, genre and author lists downloaded from the site with the
// addresses and proxy of "config.tbl" and merged into the tables; progress on standard error.
#include "Command.h"

#include "site/UpdateReferenceLists.h"


namespace foliocli {

namespace {

// Takes no arguments. The site settings are loaded from the database folder, and the transfer
// limits come from the settings file.
int RunUpdateLists(Context& context, const std::vector<std::string>& args)
{
    if (!args.empty()) return UsageError("update-lists: лишний аргумент " + args.front());
    const folio::SiteSettings site = folio::LoadSiteSettings(context.folders.db);
    folio::UpdateListsEvents events;
    events.status = [](const std::string& text) { PrintError(text); };
    int lastPercent = -1, range = 0;
    events.progressRange = [&](int max) { range = max; };
    events.progress = [&](int position) {
        // If no range was ever reported, the percent is taken as 100. With range 250 and position
        // 130 the percent is 52. A line is printed only when the tens digit changes: 52 after 49
        // prints, 55 after 52 does not. Because -1 / 10 truncates to 0, a first reading below 10%
        // is not printed.
        const int percent = range > 0 ? position * 100 / range : 100;
        if (context.progress && percent / 10 != lastPercent / 10) PrintError(std::to_string(percent) + "%");
        lastPercent = percent;
    };
    const folio::UpdateListsResult r = folio::UpdateReferenceLists(site, context.folders.db, events, folio::ReadTransferLimits(context.settings));
    // An incomplete update names the failing address and the site's detail, then ends with
    // kFailed.
    if (!r.complete) {
        PrintError(std::string(folio::kConnectionErrorMessage) + ": " + r.failedUrl + ": " + r.detail);
        return kFailed;
    }
    PrintMessage("справочники серий и жанров обновлены");
    // A zero author count takes the "not changed" branch, with the reason that the site report
    // listed no authors.
    if (r.authors > 0)
        PrintMessage("справочник авторов обновлён, авторов в нём: " + std::to_string(r.authors));
    else
        PrintMessage("справочник авторов не изменён: в отчёте сайта нет ни одного автора");
    return kDone;
}

} // namespace

FOLIO_COMMAND({"update-lists", "",
               "скачать с сайта списки серий, жанров и авторов (адреса и прокси — в config.tbl) и "
               "добавить их в справочники, как «Обновить справочники»",
               true, &RunUpdateLists});

} // namespace foliocli
