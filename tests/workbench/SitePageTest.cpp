// The site page against real loopback servers: the FTP queue (pyftpdlib), the reference-list
// window (a loopback HTTP server) and the send to site. The browser is the window's seam: a
// recording one here; the real one is tested in tests/browser.
#include "ProgramFolderFixture.h"
#include "ServerProcess.h"
#include "SitePage.h"
#include "SiteWorkForm.h"
#include "text/Cp1251.h"
#include "workers/VtFTPSend.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Converts a UTF-8 literal to CP1251 bytes, the encoding the program reads and writes. All
// Cyrillic test data, both written files and expected contents, goes through it so byte
// comparisons match.
std::string cp(const std::string& utf8) { return folio::cp1251::FromUtf8(utf8); }

// Installed through MainFormOptions::browserFactory. Each ShowPage only appends the HTML file path
// to a list, so a test can compare what would have been opened with what it expects.
class RecordingBrowser : public SiteBrowser {
public:
    explicit RecordingBrowser(QStringList* shown) : shown_(shown) {}
    void ShowPage(const QString& htmlFile) override { *shown_ << htmlFile; }

private:
    // Not owned: points at SiteFixture::browsed. The list must outlive the browser, which holds
    // because the fixture outlives the form made from its options.
    QStringList* shown_;
};

// An FTP server process serving a temporary home folder. Its books subfolder matches userdir=books
// and its user ed / password pw match the SiteFixture defaults, so a stored job lands at
// dir/home/books/<name>.
struct FtpServer {
    testsupport::TempDir dir;
    std::unique_ptr<testsupport::ServerProcess> server;
    FtpServer()
    {
        // Created before the server starts, so the userdir named in the fixture's ini already
        // exists under the served home.
        fs::create_directories(dir / "home" / "books");
        server = std::make_unique<testsupport::ServerProcess>(std::vector<std::string>{
            "/usr/bin/python3", testsupport::ServersFolder() + "/ftp_server.py", (dir / "home").string(), "ed", "pw"});
    }
    // The "host:port" form that SiteFixture writes into the ini's host key. The port is whatever
    // the server process reports, so parallel runs do not clash.
    std::string host() const { return "127.0.0.1:" + std::to_string(server->port()); }
};

// A program folder with the jobs/FTP queue, a web-form template and folioset.ini. ftpHost defaults
// to empty for tests that never connect, and password lets a test make the login fail ("wrong" in
// aRefusedLoginChangesNothing).
struct SiteFixture : ProgramFolderFixture {
    QStringList browsed;
    SiteFixture(const std::string& ftpHost = "", const std::string& password = "pw")
    {
        fs::create_directories(dir / "jobs" / "FTP");
        fs::create_directories(dir / "templates");
        // CRLF-separated ini. The username ed and the userdir books pair with FtpServer.
        testsupport::writeFile(dir / "folioset.ini", "[templates]\r\nwebform=form.html\r\n[ftp]\r\nhost=" + ftpHost +
                                                         "\r\nusername=ed\r\npassword=" + password +
                                                         "\r\nuserdir=books\r\n");
        // %TITLE% sits inside an attribute value and %DESCRIPTION% inside a textarea.
        // sendToSiteShowsThePageAndClosesTheProject checks that each is escaped for its place:
        // quotes become &quot; in the attribute, and the < of a closing textarea tag becomes &lt;
        // in the text.
        testsupport::writeFile(dir / "templates" / "form.html",
                               "<form method=post action=\"http://site/\"><input name=t value=\"%TITLE%\">"
                               "<textarea name=d>%DESCRIPTION%</textarea></form>");
    }
    // Puts a file into the FTP queue folder. The default content "x" is what
    // aFailedSendReadsTheFolderAgain reads back from the server.
    void job(const std::string& name, const std::string& bytes = "x") { testsupport::writeFile(dir / "jobs" / "FTP" / name, bytes); }
    // The fixture's options with the recording browser factory. The lambda captures this, so the
    // fixture must outlive the form.
    MainFormOptions browsing()
    {
        MainFormOptions o = options();
        o.browserFactory = [this](QWidget*) { return std::make_unique<RecordingBrowser>(&browsed); };
        return o;
    }
};

// Shows the form and activates the Site page before taking it, then sets a short poll interval for
// the page's waits. The reference is valid only while the form lives.
SitePage& openSitePage(TMainForm& form)
{
    form.show();
    form.ActivatePage(static_cast<int>(PageId::Site));
    SitePage& page = form.Page<SitePage>();
    page.SetPollInterval(20);
    return page;
}

// Sorted so the comparison does not depend on the order in which the folder listing filled the
// list.
QStringList entries(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    out.sort();
    return out;
}

} // namespace

class SitePageTest : public QObject {
    Q_OBJECT
private slots:
    void showingFillsTheQueueAndTheEmptyEdits();
    void sendingStoresEveryJobWhileTheWindowStaysResponsive();
    void aRefusedLoginChangesNothing();
    void aFailedSendReadsTheFolderAgain();
    void closingTheWindowDuringTheLoginEndsTheSend();
    void updatingTheListsMergesThemAndClosesTheWindow();
    void aFailedUpdateKeepsTheWindowOpen();
    void sendToSiteChecksTheOutputsFirst();
    void sendToSiteShowsThePageAndClosesTheProject();
    void aProjectWhosePageWasNotBuiltStaysOpen();
};

// The host edit is filled from the ini. After leaving the page and coming back, text the editor
// typed is kept, while an edit left empty is filled again from the ini (user ed).
void SitePageTest::showingFillsTheQueueAndTheEmptyEdits()
{
    SiteFixture f("ftp.example.org");
    f.job("a.zip");
    f.job("a.pdb");
    TMainForm form(f.options());
    SitePage& page = openSitePage(form);
    QCOMPARE(entries(page.FTPJobsListBox), QStringList({"a.pdb", "a.zip"}));
    QCOMPARE(page.FTPHostEdit->text(), QStringLiteral("ftp.example.org"));
    QCOMPARE(page.FTPPasswordEdit->echoMode(), QLineEdit::Password);
    page.FTPHostEdit->setText(QStringLiteral("typed.example.org"));
    page.FTPUserEdit->clear();
    // Switching away and back runs the page's showing logic a second time.
    form.ActivatePage(static_cast<int>(PageId::Project));
    form.ActivatePage(static_cast<int>(PageId::Site));
    QCOMPARE(page.FTPHostEdit->text(), QStringLiteral("typed.example.org")); // the editor's text stays
    QCOMPARE(page.FTPUserEdit->text(), QStringLiteral("ed"));                // an empty edit is refilled
}

// The 20,000,000-byte job keeps the transfer long enough for the 5-interval ticker to fire. The
// click returns only after the send ends, so ticks > 0 shows the window's events ran meanwhile.
// Success leaves an empty list and folder, the full file on the server, the no-connection status
// and no dialogs.
void SitePageTest::sendingStoresEveryJobWhileTheWindowStaysResponsive()
{
    FtpServer ftp;
    SiteFixture f(ftp.host());
    const std::string big(20 * 1000 * 1000, 'p');
    f.job("b.pdb", big);
    f.job("b.zip", "zip");
    TMainForm form(f.options());
    SitePage& page = openSitePage(form);
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(5);
    QTest::mouseClick(page.StartSendBitBtn, Qt::LeftButton);
    ticker.stop();
    QCOMPARE(page.FTPJobsListBox->count(), 0);
    QVERIFY(fs::is_empty(f.dir / "jobs" / "FTP"));
    QCOMPARE(testsupport::readFile(ftp.dir / "home" / "books" / "b.pdb").size(), big.size());
    QCOMPARE(page.FTPStatusPanel->text(), QStringLiteral("Нет соединения"));
    QVERIFY(!page.Busy());
    QVERIFY(ticks > 0); // the window's events ran during the send
    QVERIFY(f.dialogs->shown.isEmpty());
}

// With the wrong password the only dialog is the connect-error message. The queue list, the job
// file and the busy state are all as before the click.
void SitePageTest::aRefusedLoginChangesNothing()
{
    FtpServer ftp;
    SiteFixture f(ftp.host(), "wrong");
    f.job("c.zip");
    TMainForm form(f.options());
    SitePage& page = openSitePage(form);
    QTest::mouseClick(page.StartSendBitBtn, Qt::LeftButton);
    QCOMPARE(f.dialogs->shown, QStringList({"message: Ошибка при коннекте."}));
    QCOMPARE(entries(page.FTPJobsListBox), QStringList({"c.zip"}));
    QVERIFY(fs::exists(f.dir / "jobs" / "FTP" / "c.zip"));
    QVERIFY(!page.Busy());
}

// The list still names d.zip, but the file is gone, so the send fails on it. The status keeps
// naming d.zip, and the list is read from the folder again, now holding only e.zip. A second click
// then sends e.zip normally.
void SitePageTest::aFailedSendReadsTheFolderAgain()
{
    FtpServer ftp;
    SiteFixture f(ftp.host());
    f.job("d.zip");
    TMainForm form(f.options());
    SitePage& page = openSitePage(form);
    fs::remove(f.dir / "jobs" / "FTP" / "d.zip"); // gone after the list was filled
    f.job("e.zip");                               // and a builder added another
    QTest::mouseClick(page.StartSendBitBtn, Qt::LeftButton);
    QCOMPARE(f.dialogs->shown, QStringList({"message: Ошибка при передаче"}));
    QCOMPARE(page.FTPStatusPanel->text(), QStringLiteral("Отправка [d.zip]"));
    QCOMPARE(entries(page.FTPJobsListBox), QStringList({"e.zip"}));
    QVERIFY(!page.Busy());
    QTest::mouseClick(page.StartSendBitBtn, Qt::LeftButton);
    // Still one entry: the second send added no message.
    QCOMPARE(f.dialogs->shown.size(), 1);
    QCOMPARE(page.FTPJobsListBox->count(), 0);
    QVERIFY(fs::is_empty(f.dir / "jobs" / "FTP"));
    QCOMPARE(testsupport::readFile(ftp.dir / "home" / "books" / "e.zip"), std::string("x"));
    QCOMPARE(page.FTPStatusPanel->text(), QStringLiteral("Нет соединения"));
}

// The silent listener accepts the connection but never greets, so the login blocks. A timer inside
// the first click presses again and closes the window. The click must return within 5000, with no
// dialog, the job kept and the sender suspended.
void SitePageTest::closingTheWindowDuringTheLoginEndsTheSend()
{
    testsupport::SilentListener silent; // the login waits for a greeting that never comes
    SiteFixture f("127.0.0.1:" + std::to_string(silent.port()));
    f.job("g.zip");
    TMainForm form(f.options());
    SitePage& page = openSitePage(form);
    page.SetPollInterval(1000);
    int pressedAgain = 0;
    QTimer::singleShot(300, &form, [&] {
        // A second press during the login does nothing; then the editor closes the window.
        QTest::mouseClick(page.StartSendBitBtn, Qt::LeftButton);
        ++pressedAgain;
        form.close();
    });
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(page.StartSendBitBtn, Qt::LeftButton);
    // Equals 1 only if the timer ran inside the first click's event processing, while the login
    // was waiting.
    QCOMPARE(pressedAgain, 1);
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(f.dialogs->shown.isEmpty());
    QVERIFY(fs::exists(f.dir / "jobs" / "FTP" / "g.zip"));
    QVERIFY(form.FTPSender().Suspended());
}

namespace {

// A report server over a temporary folder: a file put into files under a name is served for that
// query, and a missing one gets 404. url builds the loopback reports.cgi address, with the query
// naming the report.
struct Reports {
    testsupport::TempDir files;
    testsupport::ServerProcess server{
        {"/usr/bin/python3", testsupport::ServersFolder() + "/report_server.py", files.path().string()}};
    QString url(const char* query) const
    {
        return QStringLiteral("http://127.0.0.1:%1/cgi-bin/reports.cgi?%2").arg(server.port()).arg(query);
    }
};

// Minimal tab-separated tables with header rows and CRLF. config gets the given site rows plus an
// aliases row. authors holds one old author in CP1251, so the update's replacement of it can be
// seen.
void writeLists(const SiteFixture& f, const std::string& siteRows)
{
    testsupport::writeFile(f.db("config.tbl"), "id_config\tcf_name\tcf_value\r\n" + siteRows + "aliases\tF N\t\r\n");
    testsupport::writeFile(f.db("series.tbl"), "id_series\tsr_name\r\n");
    testsupport::writeFile(f.db("genres.tbl"), "id_genres\tgn_name\r\n");
    testsupport::writeFile(f.db("authors.tbl"), cp("id_authors\tat_name\tat_prefix\r\n1\tСтарый А.\tstara\r\n"));
    testsupport::writeFile(f.db("aliases.tbl"), "id_authors\tal_name\r\n");
}

} // namespace

// The site row's address gives the dialog caption its origin, while the dialog's edits are pointed
// at the loopback reports. After the update, author 1 is gone and author 3 is stored with its name
// and prefix as the program builds them. The genres come from the groups report, and the series
// report starts with a <pre> line.
void SitePageTest::updatingTheListsMergesThemAndClosesTheWindow()
{
    Reports r;
    testsupport::writeFile(r.files / "series", cp("<pre>\r\n5;Серия\r\n"));
    testsupport::writeFile(r.files / "groups", cp("7;Жанр\r\n"));
    testsupport::writeFile(r.files / "authors", cp("3;Чехов;Антон\r\n"));
    SiteFixture f;
    writeLists(f, "site\tauthor\thttp://example.org/cgi-bin/reports.cgi?authors\r\n");
    TMainForm form(f.options());
    SitePage& page = openSitePage(form);
    auto* authorList = Find<QListWidget>(form, "AuthorLB");
    // Filled by hand to show that the update clears the list.
    authorList->addItem(QStringLiteral("Старый А.")); // filled from the old table
    QString caption, status;
    bool closedByItself = false;
    // Emitted with the dialog while the UpdSpravBitBtn click is still running, so this handler
    // scripts the dialog from inside its own event loop.
    connect(&page, &SitePage::siteWorkFormShown, [&](QWidget* w) {
        auto* siteForm = static_cast<TSiteWorkForm*>(w);
        caption = siteForm->windowTitle();
        // The editor points the addresses at the loopback site and presses the button.
        siteForm->AuthorSprEdit->setText(r.url("authors"));
        siteForm->SeriesSprEdit->setText(r.url("series"));
        siteForm->GenresSprEdit->setText(r.url("groups"));
        connect(siteForm, &QDialog::accepted, [&, siteForm] {
            closedByItself = true;
            status = siteForm->StatusBar1->currentMessage();
        });
        // Queued at 0 so the button is pressed once the dialog's loop runs. The 20000 reject ends
        // a hang with a failed check instead of blocking the run.
        QTimer::singleShot(0, siteForm, [siteForm] { QTest::mouseClick(siteForm->GetDataButton, Qt::LeftButton); });
        QTimer::singleShot(20000, siteForm, &QDialog::reject); // a hang ends the test, not the run
    });
    QTest::mouseClick(page.UpdSpravBitBtn, Qt::LeftButton);
    QCOMPARE(caption, QStringLiteral("Взаимодействие с сайтом http://example.org"));
    QVERIFY(closedByItself);
    QCOMPARE(authorList->count(), 0); // refilled from the new table when next shown
    QVERIFY2(status == QStringLiteral("Добавление алиасов авторов"), qPrintable(status));
    QCOMPARE(testsupport::readFile(f.db("authors.tbl")), cp("id_authors\tat_name\tat_prefix\r\n3\tЧехов А.\tchehoa\r\n"));
    QCOMPARE(testsupport::readFile(f.db("genres.tbl")), cp("id_genres\tgn_name\r\n7\tЖанр\r\n"));
    QVERIFY(f.dialogs->shown.isEmpty());
}

// Only the series address is pointed at the server, which answers 404. The dialog must still be
// visible right after the button click, so the handler closes it with reject. The only dialog is
// the connection-error message, and authors.tbl is byte-for-byte unchanged.
void SitePageTest::aFailedUpdateKeepsTheWindowOpen()
{
    Reports r; // serves nothing: 404 for every report
    SiteFixture f;
    writeLists(f, "");
    const std::string authors = testsupport::readFile(f.db("authors.tbl"));
    TMainForm form(f.options());
    SitePage& page = openSitePage(form);
    bool stillOpenAfterFailure = false;
    connect(&page, &SitePage::siteWorkFormShown, [&](QWidget* w) {
        auto* siteForm = static_cast<TSiteWorkForm*>(w);
        siteForm->SeriesSprEdit->setText(r.url("series"));
        QTimer::singleShot(0, siteForm, [&, siteForm] {
            QTest::mouseClick(siteForm->GetDataButton, Qt::LeftButton);
            stillOpenAfterFailure = siteForm->isVisible();
            siteForm->reject();
        });
    });
    QTest::mouseClick(page.UpdSpravBitBtn, Qt::LeftButton);
    QVERIFY(stillOpenAfterFailure);
    QCOMPARE(f.dialogs->shown, QStringList({"message: ошибка связи: HTTP 404"}));
    QCOMPARE(testsupport::readFile(f.db("authors.tbl")), authors);
}

// bk.jpg, named after the project's basename, is still in the FTP queue. The check therefore
// reports the picture as not sent: nothing is browsed, no bk.html is written, and the closed
// column stays 0.
void SitePageTest::sendToSiteChecksTheOutputsFirst()
{
    SiteFixture f;
    f.addProject(1, "Book", false, "[options]\r\nSCreateZIPCB=1\r\nSCreatePDBCB=1\r\nSImageSetCB=1\r\n[files]\r\nbasename=bk\r\n");
    f.job("bk.jpg");
    TMainForm form(f.browsing());
    SitePage& page = openSitePage(form);
    QTest::mouseClick(page.SendToSiteBitBtn, Qt::LeftButton);
    QCOMPARE(f.dialogs->shown, QStringList({"message: Картинка не отправлена на сайт."}));
    QVERIFY(f.browsed.isEmpty());
    QVERIFY(!fs::exists(f.project(1) / "bk.html"));
    QVERIFY(testsupport::readFile(f.db("projects.tbl")).find("\t0\r\n") != std::string::npos);
}

// other.zip does not share the basename bk, so it does not block the send. The page is written to
// the project folder as bk.html (ending in CRLF) and handed to the browser. The project's closed
// column becomes 1.
void SitePageTest::sendToSiteShowsThePageAndClosesTheProject()
{
    SiteFixture f;
    f.addProject(1, cp("Книга \"Север\""), false,
                 "[options]\r\nSCreateZIPCB=1\r\nSCreatePDBCB=1\r\nSImageSetCB=1\r\n[files]\r\nbasename=bk\r\n");
    testsupport::writeFile(f.project(1) / "description.txt", cp("Строка один\r\n</textarea><b>два</b>\r\n"));
    f.job("other.zip");
    TMainForm form(f.browsing());
    SitePage& page = openSitePage(form);
    QTest::mouseClick(page.SendToSiteBitBtn, Qt::LeftButton);
    QCOMPARE(f.dialogs->shown, QStringList());
    QCOMPARE(f.browsed, QStringList({QString::fromStdString((f.project(1) / "bk.html").string())}));
    QCOMPARE(testsupport::readFile(f.project(1) / "bk.html"),
             cp("<form method=post action=\"http://site/\"><input name=t value=\"Книга &quot;Север&quot;\">"
                "<textarea name=d>Строка один\r\n&lt;/textarea><b>два</b></textarea></form>\r\n"));
    QCOMPARE(testsupport::readFile(f.db("projects.tbl")),
             cp("id_projects\tpj_name\tpj_folder\tpj_closed\r\n1\tКнига \"Север\"\tProject1\t1\r\n"));
}

// An empty webform value gives the no-template message. A template file that does not exist gives
// one error dialog. In both cases nothing is browsed and the project's closed column stays 0.
void SitePageTest::aProjectWhosePageWasNotBuiltStaysOpen()
{
    SiteFixture f;
    testsupport::writeFile(f.dir / "folioset.ini", "[templates]\r\nwebform=\r\n");
    f.addProject(1, "Book", false, "[options]\r\nSCreateZIPCB=1\r\nSCreatePDBCB=1\r\nSImageSetCB=1\r\n[files]\r\nbasename=bk\r\n");
    TMainForm form(f.browsing());
    SitePage& page = openSitePage(form);
    QTest::mouseClick(page.SendToSiteBitBtn, Qt::LeftButton);
    QCOMPARE(f.dialogs->shown, QStringList({"message: не указан файл с шаблоном в конфиге"}));
    QVERIFY(f.browsed.isEmpty());
    QVERIFY(testsupport::readFile(f.db("projects.tbl")).find("Book\tProject1\t0\r\n") != std::string::npos);

    testsupport::writeFile(f.dir / "folioset.ini", "[templates]\r\nwebform=missing.html\r\n");
    // Cleared so errors() counts only the second attempt.
    f.dialogs->shown.clear();
    QTest::mouseClick(page.SendToSiteBitBtn, Qt::LeftButton);
    QCOMPARE(f.dialogs->errors().size(), 1);
    QVERIFY(testsupport::readFile(f.db("projects.tbl")).find("Book\tProject1\t0\r\n") != std::string::npos);
}

QTEST_MAIN(SitePageTest)
#include "SitePageTest.moc"
