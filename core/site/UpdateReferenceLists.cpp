#include "site/UpdateReferenceLists.h"

#include "site/ReferenceLists.h"
#include "text/TextLines.h"

namespace folio {

UpdateListsResult UpdateReferenceLists(const SiteSettings& site, const std::string& dbFolder,
                                       const UpdateListsEvents& events, HttpGetOptions transfer)
{
    transfer.useProxy = site.proxyEnabled;
    transfer.proxyHost = site.proxyHost;
    transfer.proxyPort = site.proxyPort;
    const auto status = [&](const char* text) {
        if (events.status) events.status(text);
    };

    struct List {
        const std::string& url;
        const char* loading;
        const char* parsing;
        const char* table; // empty for the authors
    };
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
        std::vector<std::string> lines = SplitTextLines(answer.body);
        answer.body.clear();
        StripMarkup(lines);
        status(list.parsing);
        if (*list.table) {
            MergeList(lines, list.table, dbFolder);
        } else {
            AuthorMergeProgress progress;
            progress.start = [&](int max) {
                if (events.progressRange) events.progressRange(max);
                status("Добавление алиасов авторов");
            };
            progress.advance = events.progress;
            result.authors = MergeAuthors(lines, dbFolder, progress);
        }
    }
    result.complete = true;
    return result;
}

} // namespace folio
