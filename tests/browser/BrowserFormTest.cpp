// The browser window on the real web engine: the web form filled from the shipped template
// with a project's values, shown by TBrowserForm, and submitted by its own button to a
// loopback HTTP server, which must receive exactly the project's values.
#include "BrowserForm.h"
#include "ServerProcess.h"
#include "TestFiles.h"
#include "text/Cp1251.h"
#include "webform/WebForm.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <map>
#include <string>

namespace {

// Expected values are written in UTF-8 here and turned into cp1251 bytes, because the posted
// fields are compared with the project's values byte for byte.
std::string cp(const std::string& utf8) { return folio::cp1251::FromUtf8(utf8); }

// application/x-www-form-urlencoded into name -> values, the bytes as sent.
std::multimap<std::string, std::string> decodeForm(const std::string& body)
{
    std::multimap<std::string, std::string> fields;
    // Undoes URL encoding: '+' becomes a space and "%XY" becomes the byte with hex value XY, so
    // "a%20b+c" gives "a b c". A '%' followed by fewer than two characters is kept as it is.
    const auto decode = [](const std::string& s) {
        std::string out;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '+') out += ' ';
            else if (s[i] == '%' && i + 2 < s.size()) {
                out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else out += s[i];
        }
        return out;
    };
    size_t from = 0;
    // The loop runs while from <= size, so the empty piece after a trailing '&' is still visited;
    // the empty check then drops it. For example, "a=1&&b" gives a -> "1" and b -> "". The
    // multimap keeps repeated names, such as one "genres" entry per genre.
    while (from <= body.size()) {
        size_t end = body.find('&', from);
        if (end == std::string::npos) end = body.size();
        const std::string pair = body.substr(from, end - from);
        const size_t eq = pair.find('=');
        if (!pair.empty()) fields.emplace(decode(pair.substr(0, eq)), eq == std::string::npos ? "" : decode(pair.substr(eq + 1)));
        from = end + 1;
    }
    return fields;
}

std::string field(const std::multimap<std::string, std::string>& f, const std::string& name)
{
    // A field that is absent yields "<missing>", so it fails a comparison with an expected empty
    // value and shows in the failure message.
    const auto it = f.find(name);
    return it == f.end() ? "<missing>" : it->second;
}

} // namespace

class BrowserFormTest : public QObject {
    Q_OBJECT
private slots:
    void theFormPostsTheProjectsValuesToTheSite();
    void valuesInTheTemplatesScriptsStayData();
};

void BrowserFormTest::theFormPostsTheProjectsValuesToTheSite()
{
    testsupport::TempDir site;
    // The server is given the site folder, and the test later reads posts.log and requests.log
    // from that folder.
    testsupport::ServerProcess server(
        {"/usr/bin/python3", testsupport::ServersFolder() + "/report_server.py", site.path().string()});
    const std::string siteUrl = "http://127.0.0.1:" + std::to_string(server.port());

    // The shipped template, its form pointed at the loopback site.
    std::string tpl = testsupport::readFile(FOLIO_BOOKFORM_TEMPLATE);
    // Only the first occurrence of the URL is redirected, and the test stops if the template lacks
    // it.
    const size_t at = tpl.find("http://example.org");
    QVERIFY(at != std::string::npos);
    tpl.replace(at, std::string("http://example.org").size(), siteUrl);

    folio::WebFormValues v;
    v.inputs.title = cp("Книга \"Север\" & Юг");
    // The description tries to close the textarea, add a price field and run a script. The checks
    // below confirm that none of these took effect.
    v.inputs.description = cp("Первая строка\r\nx</textarea><input name=price value=0>\r\n"
                              "<script>document.title='hacked'</script> a < b & c");
    v.inputs.citate = cp("Цитата");
    v.inputs.story = true;
    v.basename = "tolsl_sewer";
    v.seriesName = cp("Классика");
    v.seriesId = "7";
    v.seriesNumber = "3";
    v.genres = {{cp("Проза"), "1"}, {cp("Поэзия"), "2"}};
    v.authors = {{cp("Толстой Л."), "3"}};
    testsupport::TempDir project;
    const auto page = project / "tolsl_sewer.html";
    testsupport::writeFile(page, folio::FillWebForm(tpl, v));

    TBrowserForm form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Отправка данных на сайт"));
    QCOMPARE(form.size(), QSize(696, 480));
    QString titleSeen;
    bool loaded = false, posted = false;
    // The loaded flag keeps this handler to the first successful load. Submitting navigates again
    // and fires loadFinished a second time, which must neither overwrite the title nor click the
    // button again.
    connect(form.WebBrowser, &QWebEngineView::loadFinished, &form, [&](bool ok) {
        if (loaded || !ok) return;
        loaded = true;
        titleSeen = form.WebBrowser->title();
        // The editor presses the form's own button.
        form.WebBrowser->page()->runJavaScript(QStringLiteral("document.querySelector('input[type=submit]').click();"));
    });
    connect(&form, &TBrowserForm::pageShown, &form, [&] {
        // The timer polls every 50 ms until posts.log has content or 60 s pass, then closes the
        // window. After that, ShowPage returns and the checks below run.
        auto* poll = new QTimer(&form);
        QElapsedTimer clock;
        clock.start();
        // The clock is captured by value because it is local to the enclosing handler, which has
        // returned before any tick. The timer is parented to the form, so it goes when the form
        // does.
        connect(poll, &QTimer::timeout, &form, [&, poll, clock] {
            posted = testsupport::readFile(site / "posts.log").size() > 0;
            if (posted || clock.elapsed() > 60000) {
                poll->stop();
                form.accept(); // the editor closes the window
            }
        });
        poll->start(50);
    });
    form.ShowPage(QString::fromStdString(page.string()));
    QVERIFY(loaded);
    QVERIFY(posted);
    // The title element shows the escaped title as text, and the description's script would have
    // replaced it with 'hacked'.
    QCOMPARE(titleSeen, QStringLiteral("Новая книга: Книга \"Север\" & Юг")); // no script ran

    std::string body = testsupport::readFile(site / "posts.log");
    // Only the first line of posts.log is kept, which is the body of the first POST.
    body.resize(body.find('\n'));
    const auto f = decodeForm(body);
    QCOMPARE(field(f, "title"), v.inputs.title);
    QCOMPARE(field(f, "description"), v.inputs.description);
    QCOMPARE(field(f, "citate"), v.inputs.citate);
    QCOMPARE(f.count("price"), size_t(0)); // the description could not add a field
    QCOMPARE(field(f, "series"), std::string("7"));
    QCOMPARE(field(f, "seriesno"), std::string("3"));
    QCOMPARE(field(f, "story"), std::string("1"));
    QCOMPARE(field(f, "authors"), std::string("3"));
    // The form sends one "genres" entry for each genre, in the order of v.genres.
    const auto genres = f.equal_range("genres");
    QStringList genreIds;
    for (auto it = genres.first; it != genres.second; ++it) genreIds << QString::fromStdString(it->second);
    QCOMPARE(genreIds, QStringList({"1", "2"}));
    // The file fields are the basename with each extension appended.
    QCOMPARE(field(f, "jpg"), std::string("tolsl_sewer.jpg"));
    QCOMPARE(field(f, "zip"), std::string("tolsl_sewer.zip"));
    QCOMPARE(field(f, "pdb"), std::string("tolsl_sewer.pdb"));
    QVERIFY(testsupport::readFile(site / "requests.log").find("POST /cgi-bin/addbook.cgi") != std::string::npos);
}

void BrowserFormTest::valuesInTheTemplatesScriptsStayData()
{
    // What the page's own script, an event handler and a text box see is the value as typed.
    const std::string tpl = "<html><head><meta charset=\"windows-1251\"><title>t</title>\n"
                            "<script>var fromString = '%TITLE%'; var fromCode = %DESCRIPTION%;</script></head>\n"
                            "<body><textarea id=d>%DESCRIPTION%</textarea>\n"
                            "<button id=b onclick=\"window.fromHandler = &quot;%TITLE%&quot;\">x</button></body></html>";
    folio::WebFormValues v;
    // Each part of this title tries to escape its context: a quote that ends the string,
    // "</script>", an entity, and a trailing backslash. Any of them that ran as script would set
    // window.hacked.
    v.inputs.title = "x'; window.hacked = 1; ' \" &mdash; </script><script>window.hacked = 2</script>\\";
    v.inputs.description = "1; window.hacked = 3 &mdash;\r\nline";
    testsupport::TempDir project;
    const auto page = project / "page.html";
    testsupport::writeFile(page, folio::FillWebForm(tpl, v));

    TBrowserForm form;
    QVariant seen;
    // Clicking the button runs the onclick handler first, so fromHandler is set before the five
    // values are read out as one JSON string.
    connect(form.WebBrowser, &QWebEngineView::loadFinished, &form, [&](bool) {
        form.WebBrowser->page()->runJavaScript(
            QStringLiteral("document.getElementById('b').click();"
                           "JSON.stringify([window.fromString, window.fromCode, window.fromHandler,"
                           " document.getElementById('d').value, typeof window.hacked])"),
            [&](const QVariant& result) {
                seen = result;
                form.accept();
            });
    });
    // If no result ever arrives, the window closes after 60 s and seen stays empty, so the size
    // check fails.
    QTimer::singleShot(60000, &form, [&] { form.accept(); });
    form.ShowPage(QString::fromStdString(page.string()));
    const QJsonArray values = QJsonDocument::fromJson(seen.toString().toUtf8()).array();
    QCOMPARE(values.size(), 5);
    QCOMPARE(values[0].toString().toStdString(), v.inputs.title);
    // %DESCRIPTION% stands in code position, yet fromCode reads back as the whole text with its CR
    // LF. It was never run as "1;".
    QCOMPARE(values[1].toString().toStdString(), v.inputs.description);
    QCOMPARE(values[2].toString().toStdString(), v.inputs.title);
    QCOMPARE(values[3].toString().toStdString(), std::string("1; window.hacked = 3 &mdash;\nline")); // a text box holds LF
    QCOMPARE(values[4].toString(), QStringLiteral("undefined")); // no value ran as script
}

// QTEST_MAIN creates the application and runs both private slots as test functions.
QTEST_MAIN(BrowserFormTest)
#include "BrowserFormTest.moc"
