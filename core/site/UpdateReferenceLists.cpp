/*
 * Downloads the series, genre and author reports one after another. Each report is decoded, split
 * into lines, stripped of markup and merged into the database folder before the next address is
 * fetched. The first download or decode failure stops the run and returns that address and its
 * reason with complete left false; lists merged before it stay merged. Status and progress go out
 * only through the optional callbacks in events. ReadTransferLimits builds the time and size
 * limits that a caller can pass in as transfer.
 */
#include "site/UpdateReferenceLists.h"

#include "site/ReferenceLists.h"
#include "site/ReportText.h"
#include "settings/AppSettings.h"
#include "text/TextLines.h"

#include <algorithm>

namespace folio {

UpdateListsResult UpdateReferenceLists(const SiteSettings& site, const std::string& dbFolder,
                                       const UpdateListsEvents& events, HttpGetOptions transfer)
{
    // The proxy fields always come from the site settings, whatever the caller put in transfer;
    // the caller's time-outs and cancellation pass through unchanged.
    transfer.useProxy = site.proxyEnabled;
    transfer.proxyHost = site.proxyHost;
    transfer.proxyPort = site.proxyPort;
    // Each callback is optional: an empty std::function is skipped rather than called.
    const auto status = [&](const char* text) {
        if (events.status) events.status(text);
    };

    // url refers into site, the caller's argument, which outlives this loop.
    struct List {
        const std::string& url;
        const char* loading;
        const char* parsing;
        const char* table; // empty for the authors
    };
    // This order fixes the order of downloads and merges: series, then genres, then authors last.
    const List lists[] = {
        {site.seriesUrl, "Загрузка серий...", "Парсинг серий...", "series"},
        {site.genresUrl, "Загрузка жанров...", "Парсинг жанров...", "genres"},
        {site.authorUrl, "Загрузка авторов...", "Парсинг авторов...", ""},
    };
    UpdateListsResult result;
    for (const List& list : lists) {
        status(list.loading);
        HttpGetResult answer = HttpGet(list.url, transfer);
        if (!answer.ok) {
            result.failedUrl = list.url;
            result.detail = answer.detail;
            return result;
        }
        // The body is moved into the decoder, so answer.body is not used after this.
        ReportText report = DecodeReportText(std::move(answer.body), answer.contentType);
        if (!report.ok) {
            result.failedUrl = list.url;
            result.detail = report.reason;
            return result;
        }
        std::vector<std::string> lines = SplitTextLines(report.text);
        // The report text is released once it is split, so the text and its lines are not both
        // held during the merge.
        report.text.clear();
        StripMarkup(lines);
        status(list.parsing);
        // An empty table name marks the authors entry, which gets its own merge with progress
        // reporting.
        if (*list.table) {
            MergeList(lines, list.table, dbFolder);
        } else {
            // The bar moves in steps of a thousandth at least: one report per author would cost
            // a window more than the merge itself.
            int step = 1, reported = 0, last = 0;
            AuthorMergeProgress progress;
            progress.start = [&](int max) {
                // For example, 250000 authors give a step of 250, so there are about a thousand
                // progress calls. Under 2000 authors the step is 1, so every position is reported.
                step = std::max(1, max / 1000);
                if (events.progressRange) events.progressRange(max);
                status("Добавление алиасов авторов");
            };
            // When nobody listens for progress, advance is left unset.
            if (events.progress)
                progress.advance = [&](int position) {
                    last = position;
                    // A position that has moved less than a step since the last report is only
                    // remembered in last.
                    if (position - reported < step) return;
                    reported = position;
                    events.progress(position);
                };
            result.authors = MergeAuthors(lines, dbFolder, progress);
            // The final position is sent when the last advance fell inside a step, so the bar ends
            // where the merge stopped.
            if (events.progress && last != reported) events.progress(last);
        }
    }
    // This is reached only after all three lists were downloaded and merged; every failure returns
    // earlier.
    result.complete = true;
    return result;
}

HttpGetOptions ReadTransferLimits(const IniFile& settings, HttpGetOptions transfer)
{
    // A negative setting is clamped to 0, which lifts the limit.
    transfer.totalSeconds = std::max(0, Read(settings, appkeys::SiteTimeout));
    // Megabytes become bytes in long long so that large settings do not overflow int; for example,
    // 64 gives 67108864.
    transfer.maxBytes = std::max(0LL, static_cast<long long>(Read(settings, appkeys::SiteMaxSize)) * 1024 * 1024);
    return transfer;
}

} // namespace folio
