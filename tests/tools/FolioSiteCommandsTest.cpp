// folio update-lists and folio upload as processes, against loopback HTTP and FTP servers.
#include "FolioMessages.h"
#include "ServerProcess.h"
#include "TestFiles.h"
#include "text/Cp1251.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

using testsupport::EveryLineIsFolios;

// Converts UTF-8 test text to the cp1251 bytes that folio's tables and reports hold, so expected
// file contents can be written here in readable Russian.
std::string cp(const std::string& utf8) { return folio::cp1251::FromUtf8(utf8); }

// Exit status of one folio process and everything it wrote to standard output and standard error;
// status stays -1 when the process did not exit normally.
struct FolioRun {
    int status = -1;
    std::string out, err;
};

// A minimal program folder in a fresh temporary directory: header-only series, genres and aliases
// tables, one author row and an empty jobs/FTP queue. folioset.ini and config.tbl are written only
// by settings() and site(), so each test picks its own FTP account and report addresses.
struct ProgramFolder {
    testsupport::TempDir dir;
    ProgramFolder()
    {
        fs::create_directories(dir / "db");
        fs::create_directories(dir / "jobs" / "FTP");
        testsupport::writeFile(dir / "db" / "series.tbl", "id_series\tsr_name\r\n");
        testsupport::writeFile(dir / "db" / "genres.tbl", "id_genres\tgn_name\r\n");
        // One existing author, so the update-lists test can show the table is replaced rather than
        // extended, and the failure test that it is left byte for byte as it was.
        testsupport::writeFile(dir / "db" / "authors.tbl", cp("id_authors\tat_name\tat_prefix\r\n1\tСтарый А.\tstara\r\n"));
        testsupport::writeFile(dir / "db" / "aliases.tbl", "id_authors\tal_name\r\n");
    }
    // Writes folioset.ini as an [ftp] section whose body is `ftp`; an empty string gives the
    // section header alone.
    void settings(const std::string& ftp) { testsupport::writeFile(dir / "folioset.ini", "[ftp]\r\n" + ftp); }
    void site(const std::string& base)
    {
        testsupport::writeFile(dir / "db" / "config.tbl",
                               "id_config\tcf_name\tcf_value\r\nsite\tseries\t" + base + "?series\r\nsite\tgenres\t" +
                                   base + "?groups\r\nsite\tauthor\t" + base + "?authors\r\naliases\tF N\t\r\n");
    }
    // The folder path and `command` are pasted into the shell line unquoted, so `command` is read
    // as shell syntax; both streams go to files in the folder and are read back once the process
    // has ended.
    FolioRun folio(const std::string& command) const
    {
        const std::string line = std::string(FOLIO_PATH) + " --program-folder " + dir.path().string() + " " + command +
                                 " >" + (dir / "out.txt").string() + " 2>" + (dir / "err.txt").string();
        // std::system returns a wait status; WIFEXITED/WEXITSTATUS turn it into the exit code, and
        // a process ended by a signal gives -1.
        const int raw = std::system(line.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, testsupport::readFile(dir / "out.txt"),
                testsupport::readFile(dir / "err.txt")};
    }
};

// A loopback HTTP server run from report_server.py over the folder `files`, where each test writes
// report bodies named series, groups and authors. `files` is declared first, so it exists before
// the server's arguments use its path.
struct Reports {
    testsupport::TempDir files;
    testsupport::ServerProcess server{
        {"/usr/bin/python3", testsupport::ServersFolder() + "/report_server.py", files.path().string()}};
    std::string base() const { return "http://127.0.0.1:" + std::to_string(server.port()) + "/cgi-bin/reports.cgi"; }
};

} // namespace

// Each report comes in a different wrapping (inside <pre>, bare, after HTML lines), and all three
// must still be parsed.
TEST(FolioUpdateLists, MergesTheListsAndTellsItsStepsOnStandardError)
{
    Reports r;
    testsupport::writeFile(r.files / "series", cp("<pre>5;Серия\r\n</pre>"));
    testsupport::writeFile(r.files / "groups", cp("7;Жанр\r\n"));
    testsupport::writeFile(r.files / "authors", cp("<html><body>\r\n3;Толстой;Лев\r\n"));
    ProgramFolder p;
    p.settings("");
    p.site(r.base());
    const FolioRun run = p.folio("update-lists");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("folio: Загрузка серий...\nfolio: Парсинг серий...\nfolio: Загрузка жанров..."), std::string::npos)
        << run.err;
    EXPECT_TRUE(EveryLineIsFolios(run.err));
    EXPECT_EQ(run.out, "folio: справочники серий и жанров обновлены\nfolio: справочник авторов обновлён, авторов в нём: 1\n");
    // The row "3;Толстой;Лев" becomes at_name "Толстой Л." with prefix "tolsl", and the old author
    // 1 is gone.
    EXPECT_EQ(testsupport::readFile(p.dir / "db" / "authors.tbl"),
              cp("id_authors\tat_name\tat_prefix\r\n3\tТолстой Л.\ttolsl\r\n"));
    EXPECT_EQ(testsupport::readFile(p.dir / "db" / "aliases.tbl"), cp("id_authors\tal_name\r\n3\tТолстой Лев\r\n"));
    EXPECT_EQ(testsupport::readFile(p.dir / "db" / "series.tbl"), cp("id_series\tsr_name\r\n5\tСерия\r\n"));
}

TEST(FolioUpdateLists, AFailedDownloadExitsOneNamingTheAddress)
{
    Reports r; // serves nothing: every report is a 404
    ProgramFolder p;
    p.settings("");
    p.site(r.base());
    // Snapshot taken before the run, to show that a failed download leaves authors.tbl untouched.
    const std::string authors = testsupport::readFile(p.dir / "db" / "authors.tbl");
    const FolioRun run = p.folio("update-lists");
    EXPECT_EQ(run.status, 1);
    // Series is fetched first, so its address is the one named, followed by the HTTP status.
    EXPECT_NE(run.err.find("folio: ошибка связи: " + r.base() + "?series: HTTP 404"), std::string::npos) << run.err;
    EXPECT_TRUE(EveryLineIsFolios(run.err));
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(testsupport::readFile(p.dir / "db" / "authors.tbl"), authors);
}

// An FTP server whose home holds a books folder, with user "ed" and the given password; the
// default has a space in it, so the settings must carry it through unchanged.
struct FtpAccount {
    testsupport::TempDir dir;
    testsupport::ServerProcess server;
    // The comma expression creates home/books before the server process starts, because the member
    // initializer is the only code that runs before `server` is built; `dir` is declared first, so
    // it already exists.
    explicit FtpAccount(const std::string& password = "pa ss")
        : server((fs::create_directories(dir / "home" / "books"),
                  std::vector<std::string>{"/usr/bin/python3", testsupport::ServersFolder() + "/ftp_server.py",
                                           (dir / "home").string(), "ed", password}))
    {
    }
    // The [ftp] body for folioset.ini; the password may differ from the server's, and userdir
    // names the books folder made above.
    std::string settings(const std::string& password = "pa ss") const
    {
        return "host=127.0.0.1:" + std::to_string(server.port()) + "\r\nusername=ed\r\npassword=" + password +
               "\r\nuserdir=books\r\n";
    }
};

TEST(FolioUpload, SendsEveryJobAndEmptiesTheFolder)
{
    FtpAccount ftp;
    ProgramFolder p;
    p.settings(ftp.settings());
    testsupport::writeFile(p.dir / "jobs" / "FTP" / "a.zip", "zip");
    testsupport::writeFile(p.dir / "jobs" / "FTP" / "a.pdb", "pdb");
    const FolioRun run = p.folio("upload");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("folio: отправлен a.zip\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("folio: отправлен a.pdb\n"), std::string::npos) << run.out;
    EXPECT_TRUE(EveryLineIsFolios(run.out));
    EXPECT_TRUE(EveryLineIsFolios(run.err));
    EXPECT_TRUE(fs::is_empty(p.dir / "jobs" / "FTP"));
    EXPECT_EQ(testsupport::readFile(ftp.dir / "home" / "books" / "a.pdb"), "pdb");

    // A second run on the now empty queue still exits 0 and names the queue folder with a trailing
    // slash.
    const FolioRun again = p.folio("upload");
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, "folio: нечего отправлять: папка " + (p.dir / "jobs" / "FTP").string() + "/ пуста\n");
}

TEST(FolioUpload, ARefusedLoginExitsOneKeepsTheJobsAndNeverShowsThePassword)
{
    FtpAccount ftp;
    ProgramFolder p;
    p.settings(ftp.settings("Wr0ngPass"));
    testsupport::writeFile(p.dir / "jobs" / "FTP" / "a.zip", "zip");
    const FolioRun run = p.folio("upload");
    EXPECT_EQ(run.status, 1);
    // rfind with position 0 matches only at the start, so this checks that the first line is the
    // connection error.
    EXPECT_EQ(run.err.rfind("folio: Ошибка при коннекте.", 0), 0u) << run.err;
    EXPECT_TRUE(EveryLineIsFolios(run.err));
    EXPECT_EQ(run.err.find("Wr0ngPass"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("Wr0ngPass"), std::string::npos);
    EXPECT_TRUE(fs::exists(p.dir / "jobs" / "FTP" / "a.zip"));
}

TEST(FolioUpload, JobNamesAreShownAsTheFileSystemSpellsThem)
{
    FtpAccount ftp;
    ProgramFolder p;
    p.settings(ftp.settings());
    // A Cyrillic name, so the reported name must be the file system's own bytes.
    testsupport::writeFile(p.dir / "jobs" / "FTP" / "Война.pdb", "pdb");
    const FolioRun run = p.folio("upload");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "folio: отправлен Война.pdb\n");
    EXPECT_EQ(run.err, "folio: Отправка [Война.pdb]\n");
}

TEST(FolioUpload, AJobCutShortOnTheWayIsNamedAndStaysQueuedWithThoseAfterIt)
{
    // A relay lets only the first bytes of each upload reach the server.
    FtpAccount ftp;
    // The relay forwards to the FTP server's port and lets through only the first 1000 bytes of
    // each upload.
    testsupport::ServerProcess relay({"/usr/bin/python3", testsupport::ServersFolder() + "/ftp_cut_relay.py",
                                      std::to_string(ftp.server.port()), "1000"});
    ProgramFolder p;
    p.settings("host=127.0.0.1:" + std::to_string(relay.port()) + "\r\nusername=ed\r\npassword=pa ss\r\nuserdir=books\r\n");
    // Both above the cut: whichever goes first fails, and the other one is not tried.
    testsupport::writeFile(p.dir / "jobs" / "FTP" / "a.pdb", std::string(5000, 'a'));
    testsupport::writeFile(p.dir / "jobs" / "FTP" / "b.zip", std::string(5000, 'b'));
    const FolioRun run = p.folio("upload");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(EveryLineIsFolios(run.err));
    const bool aFirst = run.err.find("folio: Ошибка при передаче: a.pdb: ") != std::string::npos;
    const bool bFirst = run.err.find("folio: Ошибка при передаче: b.zip: ") != std::string::npos;
    // Exactly one job is named as failed: the order in which the folder is listed is not fixed,
    // and after the first failure the other job is not sent.
    EXPECT_NE(aFirst, bFirst) << run.err;
    EXPECT_NE(run.err.find("folio: остаётся в очереди: a.pdb\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("folio: остаётся в очереди: b.zip\n"), std::string::npos) << run.err;
    // Both queued files keep their full contents after the failed run.
    EXPECT_EQ(testsupport::readFile(p.dir / "jobs" / "FTP" / "a.pdb"), std::string(5000, 'a'));
    EXPECT_EQ(testsupport::readFile(p.dir / "jobs" / "FTP" / "b.zip"), std::string(5000, 'b'));
}
