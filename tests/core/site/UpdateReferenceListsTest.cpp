// The whole update against a real HTTP server on loopback, directly and through tinyproxy.
#include "ServerProcess.h"
#include "SiteTestData.h"
#include "io/Error.h"
#include "site/UpdateReferenceLists.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace sitetest;

namespace {

// Series wrapped in HTML with CR LF breaks and blank lines; row 1 is an id the database already
// holds, and the tests expect its stored name kept, while the spaces before row 2's name are
// trimmed.
const char* kSeries = "<html><body><pre>\r\n1;Новое имя старой\r\n\r\n2;  Фантастика\r\n</pre></body></html>\r\n";
// Genres with LF-only breaks, leading blank lines and id 12 twice; the expected table keeps only
// the first 12.
const char* kGenres = "\n\n11;Поэзия\n\n12;Драма\n12;Драма ещё раз\n";
// Authors as id;surname;first name with id 3 twice; the tests expect two authors, the first id 3
// stored as "Толстой Л." with prefix tolsl.
const char* kAuthors = "<html>\r\n<body><pre>3;Толстой;Лев\r\n4;Чехов;Антон\r\n3;Толстой;Алексей\r\n</pre>";

// A report server on loopback serving from the files folder, one body per report name; requests()
// reads the request log the tests expect it to keep there.
struct Site {
    testsupport::TempDir files;
    testsupport::ServerProcess server{{"/usr/bin/python3", testsupport::ServersFolder() + "/report_server.py",
                                       files.path().string()}};
    std::string url(const std::string& path) const
    {
        // The port comes from the running server process, so these URLs hold only while this Site
        // lives.
        return "http://127.0.0.1:" + std::to_string(server.port()) + path;
    }
    void report(const std::string& name, const std::string& utf8Body)
    {
        // Bodies are written in cp1251, so unless a path variant asks otherwise, the reports
        // arrive in the encoding the tables use.
        testsupport::writeFile(files / name, cp(utf8Body));
    }
    // The three reports as a working site serves them.
    void serveAll()
    {
        report("series", kSeries);
        // Genres are served under the name groups, matching the ?groups query in settings().
        report("groups", kGenres);
        report("authors", kAuthors);
    }
    std::string requests() const { return testsupport::readFile(files / "requests.log"); }
    // All three URLs point at one CGI path, told apart only by the query; proxy settings keep
    // their defaults.
    folio::SiteSettings settings() const
    {
        folio::SiteSettings s;
        s.seriesUrl = url("/cgi-bin/reports.cgi?series");
        s.genresUrl = url("/cgi-bin/reports.cgi?groups");
        s.authorUrl = url("/cgi-bin/reports.cgi?authors");
        return s;
    }
};

} // namespace

TEST(UpdateReferenceLists, MergesTheThreeReportsInOrderAndReportsItsSteps)
{
    Site site;
    site.serveAll();
    Database d;
    std::vector<std::string> statuses;
    int range = -1;
    folio::UpdateListsEvents events;
    events.status = [&](const std::string& s) { statuses.push_back(s); };
    events.progressRange = [&](int max) { range = max; };
    // Runs the whole update in the order series, genres, authors, each downloaded and then parsed,
    // as the status list and request log below show.
    const folio::UpdateListsResult r = folio::UpdateReferenceLists(site.settings(), d.db, events);
    ASSERT_TRUE(r.complete) << r.detail;
    // Two, not three: the repeated id 3 is dropped.
    EXPECT_EQ(r.authors, 2);
    // Series 1 keeps its stored name; only new ids are appended.
    EXPECT_EQ(d.read("series.tbl"), table({"id_series\tsr_name", "1\tСтарая серия", "2\tФантастика"}));
    EXPECT_EQ(d.read("genres.tbl"), table({"id_genres\tgn_name", "10\tПроза", "11\tПоэзия", "12\tДрама"}));
    // Author 900 is gone, so the authors table is rebuilt from the report rather than appended to.
    EXPECT_EQ(d.read("authors.tbl"),
              table({"id_authors\tat_name\tat_prefix", "3\tТолстой Л.\ttolsl", "4\tЧехов А.\tchehoa"}));
    // Alias adding runs after the authors are parsed and is the last status.
    EXPECT_EQ(statuses, (std::vector<std::string>{"Загрузка серий...", "Парсинг серий...", "Загрузка жанров...",
                                                  "Парсинг жанров...", "Загрузка авторов...", "Парсинг авторов...",
                                                  "Добавление алиасов авторов"}));
    EXPECT_EQ(range, 3);
    EXPECT_EQ(site.requests(), "GET /cgi-bin/reports.cgi?series\nGET /cgi-bin/reports.cgi?groups\n"
                               "GET /cgi-bin/reports.cgi?authors\n");
}

TEST(UpdateReferenceLists, AFailedDownloadEndsTheRunAndKeepsWhatWasMerged)
{
    struct Case {
        const char* what;
        const char* genresPath;
    };
    // Genres fail through two HTTP error statuses and a port with no listener; series was merged
    // first and must stay merged, while genres and authors stay as they were.
    const Case cases[] = {
        {"404", "/status/404"},
        {"500", "/status/500"},
        {"nobody listening", nullptr},
    };
    for (const Case& c : cases) {
        Site site;
        site.report("series", kSeries);
        site.report("authors", kAuthors);
        Database d;
        const std::string genres = d.read("genres.tbl"), authors = d.read("authors.tbl");
        folio::SiteSettings s = site.settings();
        // FreePort supplies the port for the case where nothing listens, so the connection itself
        // fails.
        s.genresUrl = c.genresPath ? site.url(c.genresPath)
                                   : "http://127.0.0.1:" + std::to_string(testsupport::FreePort()) + "/x";
        const folio::UpdateListsResult r = folio::UpdateReferenceLists(s, d.db);
        EXPECT_FALSE(r.complete) << c.what;
        // failedUrl names the download that stopped the run.
        EXPECT_EQ(r.failedUrl, s.genresUrl) << c.what;
        EXPECT_NE(d.read("series.tbl").find(cp("2\tФантастика")), std::string::npos) << c.what;
        EXPECT_EQ(d.read("genres.tbl"), genres) << c.what;
        EXPECT_EQ(d.read("authors.tbl"), authors) << c.what;
        // A failure ends the run, so the authors report is never requested.
        EXPECT_EQ(site.requests().find("authors"), std::string::npos) << c.what; // never asked
    }
}

TEST(UpdateReferenceLists, AnErrorPageWithStatus200LeavesTheAuthorsAlone)
{
    Site site;
    site.report("series", kSeries);
    site.report("groups", kGenres);
    // A 200 answer with no id;name rows at all.
    site.report("authors", "<html><head><title>Сервис недоступен</title></head><body>Попробуйте позже</body></html>");
    Database d;
    const std::string authors = d.read("authors.tbl");
    const folio::UpdateListsResult r = folio::UpdateReferenceLists(site.settings(), d.db);
    // The run still completes, but with no authors found the authors table is not replaced.
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(r.authors, 0);
    EXPECT_EQ(d.read("authors.tbl"), authors);
}

TEST(UpdateReferenceLists, FollowsARedirect)
{
    Site site;
    site.serveAll();
    Database d;
    folio::SiteSettings s = site.settings();
    // The /redirect path reaches the authors report only if the redirect is followed; the new row
    // in authors.tbl shows it was.
    s.authorUrl = site.url("/redirect/authors");
    ASSERT_TRUE(folio::UpdateReferenceLists(s, d.db).complete);
    EXPECT_NE(d.read("authors.tbl").find(cp("4\tЧехов А.")), std::string::npos);
}

TEST(UpdateReferenceLists, AStalledServerEndsWithAFailureInsteadOfAWait)
{
    Site site;
    Database d;
    folio::SiteSettings s = site.settings();
    s.seriesUrl = site.url("/stall");
    folio::HttpGetOptions transfer;
    // A one-second stall limit: /stall sends no body, so the transfer must give up quickly; the 30
    // s bound only catches a hang.
    transfer.stallSeconds = 1;
    const auto start = std::chrono::steady_clock::now();
    const folio::UpdateListsResult r = folio::UpdateReferenceLists(s, d.db, {}, transfer);
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(r.failedUrl, s.seriesUrl);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    // series.tbl keeps its single old row.
    EXPECT_EQ(d.read("series.tbl"), table({"id_series\tsr_name", "1\tСтарая серия"}));
}

TEST(UpdateReferenceLists, ACancelledDownloadEndsAtOnce)
{
    Site site;
    Database d;
    folio::SiteSettings s = site.settings();
    s.seriesUrl = site.url("/stall");
    folio::HttpGetOptions transfer;
    const auto start = std::chrono::steady_clock::now();
    // cancelled is polled during the transfer and turns true 300 ms after the start, so the run
    // must end well inside the 20 s bound instead of waiting on the stall.
    transfer.cancelled = [&] { return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(300); };
    EXPECT_FALSE(folio::UpdateReferenceLists(s, d.db, {}, transfer).complete);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST(UpdateReferenceLists, ANonNumericIdFailsWithTheTableBeingMergedLeftAsItWas)
{
    Site site;
    site.report("series", kSeries);
    // The second genre id is a word, not a number.
    site.report("groups", "11;Поэзия\r\nдвенадцать;Драма\r\n");
    site.report("authors", kAuthors);
    Database d;
    const std::string genres = d.read("genres.tbl");
    // Bad data throws folio::Error instead of returning an incomplete result; series merged before
    // stays, and genres are left as before.
    EXPECT_THROW(folio::UpdateReferenceLists(site.settings(), d.db), folio::Error);
    EXPECT_NE(d.read("series.tbl").find(cp("2\tФантастика")), std::string::npos);
    EXPECT_EQ(d.read("genres.tbl"), genres);
}

TEST(UpdateReferenceLists, GoesThroughTheConfiguredProxyEvenWhenTheEnvironmentSaysOtherwise)
{
    Site site;
    site.serveAll();
    testsupport::TempDir proxyDir;
    const int proxyPort = testsupport::FreePort();
    // tinyproxy listens on loopback on a free port, admits loopback clients and logs at Info, so
    // the requested URLs can be found in proxy.log.
    testsupport::writeFile(proxyDir / "tinyproxy.conf",
                           "Port " + std::to_string(proxyPort) +
                               "\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\nLogLevel Info\nAllow 127.0.0.1\n"
                               "DisableViaHeader Yes\n");
    const std::string proxyLog = (proxyDir / "proxy.log").string();
    testsupport::ServerProcess proxy({"/usr/bin/tinyproxy", "-d", "-c", (proxyDir / "tinyproxy.conf").string()},
                                     proxyPort, proxyLog);
    // An environment that would send requests elsewhere or around the proxy.
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    ::setenv("http_proxy", "http://127.0.0.1:9", 1);
    Database d;
    folio::SiteSettings s = site.settings();
    s.proxyEnabled = true;
    s.proxyHost = "127.0.0.1";
    s.proxyPort = std::to_string(proxyPort);
    const folio::UpdateListsResult r = folio::UpdateReferenceLists(s, d.db);
    ::unsetenv("NO_PROXY");
    ::unsetenv("http_proxy");
    ASSERT_TRUE(r.complete) << r.detail;
    EXPECT_NE(d.read("authors.tbl").find(cp("4\tЧехов А.")), std::string::npos);
    const std::string log = testsupport::readFile(proxyLog);
    // Each of the three reports must appear in the proxy log as a full URL, so all three went
    // through it.
    for (const char* query : {"?series", "?groups", "?authors"})
        EXPECT_NE(log.find(site.url("/cgi-bin/reports.cgi") + query), std::string::npos) << log;
}

TEST(UpdateReferenceLists, WithTheProxyOffTheEnvironmentProxyIsIgnored)
{
    Site site;
    site.serveAll();
    ::setenv("http_proxy", "http://127.0.0.1:9", 1); // nothing listens there
    Database d;
    // proxyEnabled is left false, so the update must ignore http_proxy; taking it would send
    // requests to a dead port and fail.
    const folio::UpdateListsResult r = folio::UpdateReferenceLists(site.settings(), d.db);
    ::unsetenv("http_proxy");
    EXPECT_TRUE(r.complete) << r.detail;
}

TEST(UpdateReferenceLists, AReportInUtf8IsStoredInCp1251)
{
    // Declared by its Content-Type, or plainly UTF-8 Cyrillic without a word about it.
    for (const char* variant : {"/utf8", "/utf8plain"}) {
        Site site;
        site.serveAll();
        Database d;
        folio::SiteSettings s = site.settings();
        // The prefix makes the server answer in UTF-8, declared in Content-Type for /utf8 and
        // undeclared for /utf8plain; either way the tables must match the cp1251 results of the
        // first test.
        s.seriesUrl = site.url(std::string(variant) + "/cgi-bin/reports.cgi?series");
        s.genresUrl = site.url(std::string(variant) + "/cgi-bin/reports.cgi?groups");
        s.authorUrl = site.url(std::string(variant) + "/cgi-bin/reports.cgi?authors");
        const folio::UpdateListsResult r = folio::UpdateReferenceLists(s, d.db);
        ASSERT_TRUE(r.complete) << variant << ": " << r.detail;
        EXPECT_EQ(d.read("series.tbl"), table({"id_series\tsr_name", "1\tСтарая серия", "2\tФантастика"})) << variant;
        EXPECT_EQ(d.read("genres.tbl"), table({"id_genres\tgn_name", "10\tПроза", "11\tПоэзия", "12\tДрама"})) << variant;
        EXPECT_EQ(d.read("authors.tbl"),
                  table({"id_authors\tat_name\tat_prefix", "3\tТолстой Л.\ttolsl", "4\tЧехов А.\tchehoa"}))
            << variant;
    }
}

TEST(UpdateReferenceLists, AnAnswerThatIsNoReportTextFailsWithItsReasonAndChangesNothing)
{
    struct Case {
        const char* what;
        const char* seriesPath;
        const char* reason;
    };
    // /label-utf8 declares UTF-8 but sends bytes that are not; /gzipfile sends a compressed file
    // as the body. Each must fail with a detail naming the reason and leave series.tbl as it was.
    const Case cases[] = {
        {"declared UTF-8 and not", "/label-utf8/cgi-bin/reports.cgi?series", "UTF-8"},
        {"a compressed file as the answer", "/gzipfile/cgi-bin/reports.cgi?series", "gzip"},
    };
    for (const Case& c : cases) {
        Site site;
        site.serveAll();
        Database d;
        const std::string before = d.read("series.tbl");
        folio::SiteSettings s = site.settings();
        s.seriesUrl = site.url(c.seriesPath);
        const folio::UpdateListsResult r = folio::UpdateReferenceLists(s, d.db);
        EXPECT_FALSE(r.complete) << c.what;
        EXPECT_NE(r.detail.find(c.reason), std::string::npos) << c.what << ": " << r.detail;
        EXPECT_EQ(d.read("series.tbl"), before) << c.what;
    }
}

TEST(UpdateReferenceLists, AGzipEncodedAnswerIsDecoded)
{
    Site site;
    site.serveAll();
    Database d;
    folio::SiteSettings s = site.settings();
    // Here gzip is the transfer encoding, which is undone so the authors merge as usual.
    s.authorUrl = site.url("/gzip/cgi-bin/reports.cgi?authors");
    const folio::UpdateListsResult r = folio::UpdateReferenceLists(s, d.db);
    ASSERT_TRUE(r.complete) << r.detail;
    EXPECT_EQ(r.authors, 2);
    EXPECT_EQ(d.read("authors.tbl"),
              table({"id_authors\tat_name\tat_prefix", "3\tТолстой Л.\ttolsl", "4\tЧехов А.\tchehoa"}));
}

TEST(UpdateReferenceLists, ATricklingOrEndlessAnswerEndsAtItsLimitAndChangesNothing)
{
    struct Case {
        const char* what;
        const char* path;
        long totalSeconds;
        long long maxBytes;
        const char* reason;
    };
    // The trickle runs past a 2 s total limit, named as "2 с" in the detail; the endless answer
    // passes a 1 MiB cap, named by its byte count 1024 * 1024 = 1048576.
    const Case cases[] = {
        {"a byte now and then", "/trickle", 2, 0, "2 с"},
        {"an endless answer", "/endless", 0, 1024 * 1024, "1048576"},
    };
    for (const Case& c : cases) {
        Site site;
        site.serveAll();
        Database d;
        const std::string before = d.read("authors.tbl");
        folio::SiteSettings s = site.settings();
        s.authorUrl = site.url(c.path);
        folio::HttpGetOptions transfer;
        transfer.totalSeconds = c.totalSeconds;
        transfer.maxBytes = c.maxBytes;
        const auto start = std::chrono::steady_clock::now();
        const folio::UpdateListsResult r = folio::UpdateReferenceLists(s, d.db, {}, transfer);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << c.what;
        EXPECT_FALSE(r.complete) << c.what;
        EXPECT_NE(r.detail.find(c.reason), std::string::npos) << c.what << ": " << r.detail;
        EXPECT_EQ(d.read("authors.tbl"), before) << c.what;
    }
}

TEST(UpdateReferenceLists, TheLimitsComeFromTheSettingsFile)
{
    testsupport::TempDir dir;
    // timeout is in seconds and maxsize in megabytes: maxsize=2 gives 2 * 1024 * 1024 = 2097152
    // bytes.
    testsupport::writeFile(dir / "folioset.ini", "[site]\r\ntimeout=7\r\nmaxsize=2\r\n");
    folio::HttpGetOptions o = folio::ReadTransferLimits(folio::IniFile(dir / "folioset.ini"));
    EXPECT_EQ(o.totalSeconds, 7);
    EXPECT_EQ(o.maxBytes, 2LL * 1024 * 1024);
    // A missing file gives the defaults, 300 s and 64 MiB.
    o = folio::ReadTransferLimits(folio::IniFile(dir / "none.ini"));
    EXPECT_EQ(o.totalSeconds, 300);
    EXPECT_EQ(o.maxBytes, 64LL * 1024 * 1024);
}

TEST(UpdateReferenceLists, ProgressIsReportedInSteps)
{
    // 200,000 authors: a window gets some hundreds of progress calls, not one per author.
    Site site;
    site.serveAll();
    std::string authors;
    // Rows 1 to 200000 as id;Автор<i>;Имя, replacing the usual authors report.
    for (int i = 1; i <= 200000; ++i) authors += std::to_string(i) + ";Автор" + std::to_string(i) + ";Имя\r\n";
    site.report("authors", authors);
    // An empty pattern list writes no aliases rows into config.tbl.
    Database d(std::vector<std::string>{});
    int range = 0, calls = 0, last = -1;
    bool ascending = true;
    folio::UpdateListsEvents events;
    events.progressRange = [&](int max) { range = max; };
    // Counts the calls and checks that each position is above the one before.
    events.progress = [&](int position) {
        ++calls;
        ascending = ascending && position > last;
        last = position;
    };
    const folio::UpdateListsResult r = folio::UpdateReferenceLists(site.settings(), d.db, events);
    ASSERT_TRUE(r.complete) << r.detail;
    EXPECT_EQ(r.authors, 200000);
    // Between 100 and 1001 calls for 200,000 authors, so progress is reported in batches.
    EXPECT_LE(calls, 1001);
    EXPECT_GE(calls, 100);
    EXPECT_TRUE(ascending);
    // The last position must reach range - 1 or more.
    EXPECT_GE(last, range - 1); // the bar ends full
}
