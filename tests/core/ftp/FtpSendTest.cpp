// The upload queue against a real FTP server (pyftpdlib) on loopback.
#include "ServerProcess.h"
#include "TestFiles.h"
#include "ftp/JobFolder.h"
#include "ftp/SendQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The password contains a space and an @, so login only works if it reaches the server unaltered.
// Tests also search logs and error text for it.
const char* kPassword = "s3cret word@";

// An FTP server on loopback serving home, with a writable books folder, an ro folder and a
// separate jobs folder for the queue. The members are initialised in declaration order, so dir
// must come before the paths built from it.
struct FtpSite {
    testsupport::TempDir dir;
    fs::path home = dir / "home";
    fs::path jobs = dir / "jobs";
    std::unique_ptr<testsupport::ServerProcess> server;

    // Extra options go after the script, home, user and password arguments, for example --readonly
    // ro or --tls cert key.
    explicit FtpSite(std::vector<std::string> options = {})
    {
        fs::create_directories(home / "books");
        fs::create_directories(home / "ro");
        fs::create_directories(jobs);
        std::vector<std::string> argv{"/usr/bin/python3", testsupport::ServersFolder() + "/ftp_server.py",
                                      home.string(), "editor", kPassword};
        argv.insert(argv.end(), options.begin(), options.end());
        server = std::make_unique<testsupport::ServerProcess>(argv);
    }
    // The job folder is handed over with a trailing slash, the form ListJobs and SendQueue get
    // throughout these tests.
    std::string jobFolder() const { return jobs.string() + "/"; }
    void job(const std::string& name, const std::string& bytes) { testsupport::writeFile(jobs / name, bytes); }
    // userDir defaults to books. Passing a folder that does not exist makes a login with no
    // target.
    folio::FtpConnection connection(const std::string& userDir = "books") const
    {
        folio::FtpConnection c;
        c.host = "127.0.0.1";
        c.port = std::to_string(server->port());
        c.userDir = userDir;
        c.userName = "editor";
        c.password = kPassword;
        // stallSeconds keeps a hanging server from holding a test much longer than ten seconds.
        c.security.stallSeconds = 10;
        return c;
    }
    // The server's command log: client lines start with "<- " and are counted by the tests.
    std::string commands() const { return testsupport::readFile(dir / "ftp-commands.log"); }
};

size_t count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    // The search restarts one character past each match, so overlapping matches are counted too.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

folio::SendQueueHooks polling(std::vector<std::string>* sent = nullptr)
{
    folio::SendQueueHooks hooks;
    // The wait checks done every 5 ms and always answers true, which SendQueue reads as the window
    // still being open.
    hooks.waitUntil = [](const std::function<bool()>& done) {
        while (!done()) std::this_thread::sleep_for(5ms);
        return true;
    };
    // When a vector is given, each name SendQueue reports through the sending hook is recorded, in
    // order.
    if (sent) hooks.sending = [sent](const std::string& name) { sent->push_back(name); };
    return hooks;
}

// Starts the sending thread in the constructor. Destroying a Sender stands for the window closing,
// as the stop test relies on.
struct Sender {
    folio::TVtFTPSend thread;
    Sender() { thread.Start(); }
};

} // namespace

TEST(FtpSend, ThreeJobsAreStoredOverOneConnectionAndLeaveTheFolder)
{
    FtpSite site;
    const std::string big(300000, 'x');
    site.job("tolsl_wojna.zip", "PK zip bytes");
    site.job("tolsl_wojna.pdb", big);
    site.job("tolsl_wojna.jpg", std::string("\xFF\xD8\x00\x01 jpeg", 9));
    std::vector<std::string> list = folio::ListJobs(site.jobFolder());
    ASSERT_EQ(list.size(), 3u);
    // SendQueue empties list as jobs succeed, so a copy keeps the order from ListJobs to compare
    // against the sending hook.
    const std::vector<std::string> order = list;
    Sender s;
    std::vector<std::string> sending;
    EXPECT_EQ(folio::SendQueue(s.thread, site.connection(), site.jobFolder(), list, polling(&sending)),
              folio::SendOutcome::Done);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(sending, order);
    EXPECT_TRUE(fs::is_empty(site.jobs));
    EXPECT_EQ(testsupport::readFile(site.home / "books" / "tolsl_wojna.zip"), "PK zip bytes");
    EXPECT_EQ(testsupport::readFile(site.home / "books" / "tolsl_wojna.pdb"), big);
    EXPECT_EQ(testsupport::readFile(site.home / "books" / "tolsl_wojna.jpg"), std::string("\xFF\xD8\x00\x01 jpeg", 9));
    const std::string log = site.commands();
    // One USER and one QUIT but three PASV and three STOR: all three files go over one login, each
    // with its own data connection.
    EXPECT_EQ(count(log, "<- USER editor"), 1u) << log;
    EXPECT_EQ(count(log, "<- PASV"), 3u) << log;
    EXPECT_EQ(count(log, "<- STOR "), 3u) << log;
    EXPECT_EQ(count(log, "<- QUIT"), 1u) << log;
    EXPECT_EQ(log.find(kPassword), std::string::npos); // the server logs PASS as "******"
    // After the queue, the thread is expected back in its suspended state.
    EXPECT_TRUE(s.thread.Suspended());
}

TEST(FtpSend, ARefusedLoginChangesNothingAndNamesNoPassword)
{
    FtpSite site;
    site.job("a.zip", "a");
    std::vector<std::string> list{"a.zip"};
    folio::FtpConnection c = site.connection();
    // Putting a prefix before the real password means no part of the error can contain the wrong
    // password unless the word "wrong" appears in it.
    c.password = "wrong " + std::string(kPassword);
    Sender s;
    EXPECT_EQ(folio::SendQueue(s.thread, c, site.jobFolder(), list, polling()), folio::SendOutcome::ConnectFailed);
    EXPECT_EQ(list, std::vector<std::string>{"a.zip"});
    EXPECT_TRUE(fs::exists(site.jobs / "a.zip"));
    EXPECT_FALSE(s.thread.LastError().empty());
    EXPECT_EQ(s.thread.LastError().find("wrong"), std::string::npos) << s.thread.LastError();
}

TEST(FtpSend, NoLoginWithoutAServerOrHostOrUserFolder)
{
    FtpSite site;
    site.job("a.zip", "a");
    struct Case {
        const char* what;
        folio::FtpConnection c;
    };
    // Three logins that cannot succeed. FreePort gives a port where nobody listens, the host is
    // emptied, or the user folder "nope" does not exist on the server.
    folio::FtpConnection noServer = site.connection(), noHost = site.connection(), noFolder = site.connection("nope");
    noServer.port = std::to_string(testsupport::FreePort());
    noHost.host.clear();
    for (const Case& k : {Case{"nobody listening", noServer}, Case{"empty host", noHost},
                          Case{"missing user folder", noFolder}}) {
        std::vector<std::string> list{"a.zip"};
        Sender s;
        EXPECT_EQ(folio::SendQueue(s.thread, k.c, site.jobFolder(), list, polling()),
                  folio::SendOutcome::ConnectFailed)
            << k.what;
        EXPECT_TRUE(fs::exists(site.jobs / "a.zip")) << k.what;
    }
}

TEST(FtpSend, AnEmptyQueueMakesNoConnection)
{
    FtpSite site;
    std::vector<std::string> list;
    Sender s;
    EXPECT_EQ(folio::SendQueue(s.thread, site.connection(), site.jobFolder(), list, polling()),
              folio::SendOutcome::NothingToSend);
    // The pause gives the server time to log any connection attempt before the log is checked for
    // USER.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(site.commands().find("USER"), std::string::npos);
}

TEST(FtpSend, AFailedJobStopsTheSendAndTheNextSendStartsWithIt)
{
    FtpSite site;
    site.job("1.zip", "one");
    site.job("2.pdb", "two");
    site.job("3.jpg", "three");
    std::vector<std::string> list{"1.zip", "2.pdb", "3.jpg"};
    // The file disappears after listing, so the failure happens on the second job, after the first
    // has been stored and deleted.
    fs::remove(site.jobs / "2.pdb"); // gone after the list was filled
    Sender s;
    std::vector<std::string> sending;
    EXPECT_EQ(folio::SendQueue(s.thread, site.connection(), site.jobFolder(), list, polling(&sending)),
              folio::SendOutcome::TransferFailed);
    // 2.pdb was announced before it failed. The list keeps the failed job and everything after it,
    // so the next send starts with 2.pdb.
    EXPECT_EQ(sending, (std::vector<std::string>{"1.zip", "2.pdb"}));
    EXPECT_EQ(list, (std::vector<std::string>{"2.pdb", "3.jpg"}));
    EXPECT_FALSE(fs::exists(site.jobs / "1.zip"));
    EXPECT_TRUE(fs::exists(site.jobs / "3.jpg"));
    EXPECT_EQ(count(site.commands(), "<- QUIT"), 1u); // logged out after the failure

    site.job("2.pdb", "two again");
    // The same thread, after a failed send, logs in again and sends the rest.
    EXPECT_EQ(folio::SendQueue(s.thread, site.connection(), site.jobFolder(), list, polling()),
              folio::SendOutcome::Done);
    EXPECT_TRUE(fs::is_empty(site.jobs));
    EXPECT_EQ(testsupport::readFile(site.home / "books" / "2.pdb"), "two again");
}

TEST(FtpSend, ARefusedFileStaysQueued)
{
    // The server refuses uploads into ro, so STOR fails after a successful login.
    FtpSite site({"--readonly", "ro"});
    site.job("a.zip", "a");
    std::vector<std::string> list{"a.zip"};
    Sender s;
    EXPECT_EQ(folio::SendQueue(s.thread, site.connection("ro"), site.jobFolder(), list, polling()),
              folio::SendOutcome::TransferFailed);
    EXPECT_TRUE(fs::exists(site.jobs / "a.zip"));
    EXPECT_FALSE(fs::exists(site.home / "ro" / "a.zip"));
}

TEST(FtpSend, AConnectionDroppedMidFileKeepsTheFile)
{
    // The server drops the connection after 200,000 of the 3,000,000 bytes.
    FtpSite site({"--drop-after", "200000"});
    const std::string big(3000000, 'b');
    site.job("big.pdb", big);
    std::vector<std::string> list{"big.pdb"};
    Sender s;
    EXPECT_EQ(folio::SendQueue(s.thread, site.connection(), site.jobFolder(), list, polling()),
              folio::SendOutcome::TransferFailed);
    EXPECT_EQ(testsupport::readFile(site.jobs / "big.pdb"), big);
    EXPECT_EQ(list, std::vector<std::string>{"big.pdb"});
}

TEST(FtpSend, AStopDuringATransferEndsItAndKeepsTheFile)
{
    FtpSite site;
    // This is 100,000,000 bytes; a transfer that size cannot finish within the 50 ms before the
    // stop.
    const std::string big(400 * 1000 * 1000 / 4, 'z'); // long enough to be stopped midway
    site.job("huge.zip", big);
    auto s = std::make_unique<Sender>();
    // Drives the thread directly, without SendQueue: Connect, SetJob, then Resume starts the
    // transfer.
    s->thread.Connect("127.0.0.1", std::to_string(site.server->port()), "books", "editor", kPassword);
    ASSERT_TRUE(s->thread.Connected());
    s->thread.SetJob(site.jobFolder(), "huge.zip");
    s->thread.Resume();
    std::this_thread::sleep_for(50ms);
    const auto start = std::chrono::steady_clock::now();
    s.reset(); // the window closing: the thread is stopped and joined
    // The stop must not wait for the 100 MB to finish. The job file keeps its full size, so an
    // interrupted send does not remove or shorten it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_EQ(fs::file_size(site.jobs / "huge.zip"), big.size());
}

TEST(FtpSend, ADisconnectDuringATransferBreaksItOffAndKeepsTheFile)
{
    // The main window closing while a file is being stored: it disconnects the busy sender.
    FtpSite site;
    const std::string big(100 * 1000 * 1000, 'q');
    site.job("huge.pdb", big);
    Sender s;
    s.thread.Connect("127.0.0.1", std::to_string(site.server->port()), "books", "editor", kPassword);
    ASSERT_TRUE(s.thread.Connected());
    s.thread.SetJob(site.jobFolder(), "huge.pdb");
    s.thread.Resume();
    std::this_thread::sleep_for(50ms);
    const auto start = std::chrono::steady_clock::now();
    s.thread.Disconnect();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    // Waits up to 2,000 times 5 ms, ten seconds in all, for the thread to suspend after the
    // disconnect.
    for (int i = 0; i < 2000 && !s.thread.Suspended(); ++i) std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(s.thread.Suspended());
    EXPECT_FALSE(s.thread.Sent());
    EXPECT_EQ(fs::file_size(site.jobs / "huge.pdb"), big.size());
}

TEST(FtpSend, TheWriteInProgressOfABuilderIsNoJob)
{
    testsupport::TempDir jobs;
    testsupport::writeFile(jobs / "book.pdb", "done");
    testsupport::writeFile(jobs / ".book.zip.tmp-a1B2c3", "half");
    testsupport::writeFile(jobs / ".book.jpg.tmp-4242-a1B2c3", "half, as the writer names it now");
    testsupport::writeFile(jobs / "book.pdb.Xy12Zq", "the converter's half");
    testsupport::writeFile(jobs / "book.zip.aB3dE9", "the zip library's half");
    testsupport::writeFile(jobs / ".hidden.jpg", "a job all the same");
    testsupport::writeFile(jobs / "notes.backup", "a job too");
    std::vector<std::string> list = folio::ListJobs(jobs.str());
    // Only membership is compared, so the list is sorted first.
    std::sort(list.begin(), list.end());
    // Expected: the four partial-write names are left out, while a leading dot alone (.hidden.jpg)
    // or an unfamiliar suffix (notes.backup) still counts as a job.
    EXPECT_EQ(list, (std::vector<std::string>{".hidden.jpg", "book.pdb", "notes.backup"}));
}

// Explicit TLS with a certificate made for the test.
struct TlsFiles {
    testsupport::TempDir dir;
    std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
    TlsFiles()
    {
        const std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                                "-addext subjectAltName=IP:127.0.0.1 -keyout " +
                                key + " -out " + cert + " >/dev/null 2>&1";
        // Without openssl the TLS tests cannot run, so the constructor throws rather than start a
        // server with no certificate.
        if (std::system(cmd.c_str()) != 0) throw std::runtime_error("openssl failed");
    }
};

TEST(FtpSend, TlsIsUsedWhenTheServerOffersIt)
{
    TlsFiles tls;
    FtpSite site({"--tls", tls.cert, tls.key, "--tls-required"}); // a plain login is refused
    site.job("a.zip", "secret book");
    std::vector<std::string> list{"a.zip"};
    folio::FtpConnection c = site.connection();
    // Trusting the test certificate through caFile is what lets the client complete the TLS
    // handshake.
    c.security.caFile = tls.cert;
    Sender s;
    EXPECT_EQ(folio::SendQueue(s.thread, c, site.jobFolder(), list, polling()), folio::SendOutcome::Done)
        << s.thread.LastError();
    EXPECT_EQ(testsupport::readFile(site.home / "books" / "a.zip"), "secret book");
    EXPECT_NE(site.commands().find("<- PROT P"), std::string::npos) << site.commands();

    // An untrusted certificate is no reason to fall back to plain text.
    site.job("b.zip", "b");
    list = {"b.zip"};
    // With caFile cleared the certificate is no longer trusted. The server refuses plain logins
    // anyway, so ConnectFailed means the client did not fall back to sending in clear.
    c.security.caFile.clear();
    EXPECT_EQ(folio::SendQueue(s.thread, c, site.jobFolder(), list, polling()), folio::SendOutcome::ConnectFailed);
}

TEST(FtpSend, RequiredTlsRefusesAPlainServer)
{
    FtpSite site;
    site.job("a.zip", "a");
    std::vector<std::string> list{"a.zip"};
    folio::FtpConnection c = site.connection();
    c.security.tls = folio::FtpTls::Required;
    Sender s;
    EXPECT_EQ(folio::SendQueue(s.thread, c, site.jobFolder(), list, polling()), folio::SendOutcome::ConnectFailed);
    // With the client requiring TLS and the server offering none, the password must never be sent.
    EXPECT_EQ(site.commands().find("PASS"), std::string::npos); // the password never went out in clear
    c.security.tls = folio::FtpTls::WhenOffered;
    // The same list is still queued after the refused send, so WhenOffered sends it in plain.
    EXPECT_EQ(folio::SendQueue(s.thread, c, site.jobFolder(), list, polling()), folio::SendOutcome::Done);
}

TEST(FtpSend, RequiredTlsProtectsTheDataConnectionsOfAServerThatOnlyOffersIt)
{
    TlsFiles tls;
    FtpSite site({"--tls", tls.cert, tls.key}); // TLS offered, a plain session allowed
    site.job("a.zip", "secret book");
    site.job("b.pdb", "secret text");
    std::vector<std::string> list{"a.zip", "b.pdb"};
    folio::FtpConnection c = site.connection();
    c.security.caFile = tls.cert;
    c.security.tls = folio::FtpTls::Required;
    Sender s;
    EXPECT_EQ(folio::SendQueue(s.thread, c, site.jobFolder(), list, polling()), folio::SendOutcome::Done)
        << s.thread.LastError();
    EXPECT_EQ(testsupport::readFile(site.home / "books" / "b.pdb"), "secret text");
    const std::string log = site.commands();
    // The server would accept a plain session, but a client that requires TLS still sends AUTH. It
    // also protects every data connection: PROT P appears and PROT C never does.
    EXPECT_NE(log.find("<- AUTH "), std::string::npos) << log;
    EXPECT_NE(log.find("<- PROT P"), std::string::npos) << log;
    EXPECT_EQ(log.find("<- PROT C"), std::string::npos) << log;
}

// A relay between client and server that lets only the first `bytes` of each upload reach
// the server, which then answers 226 for what it got.
struct CutRelay {
    testsupport::ServerProcess process;
    CutRelay(int serverPort, long bytes)
        : process({"/usr/bin/python3", testsupport::ServersFolder() + "/ftp_cut_relay.py", std::to_string(serverPort),
                   std::to_string(bytes)})
    {
    }
};

TEST(FtpSend, AFileCutShortOnTheWayIsAFailedSendAndStaysQueued)
{
    FtpSite site;
    // The client connects to the relay's port instead of the server's, and the relay lets 50,000
    // bytes of each upload through.
    CutRelay relay(site.server->port(), 50000);
    const std::string big(200000, 'c');
    site.job("small.jpg", "whole");
    site.job("a.pdb", big);
    std::vector<std::string> list{"small.jpg", "a.pdb"};
    folio::FtpConnection c = site.connection();
    c.port = std::to_string(relay.process.port());
    Sender s;
    EXPECT_EQ(folio::SendQueue(s.thread, c, site.jobFolder(), list, polling()), folio::SendOutcome::TransferFailed);
    // The first file, "whole" at 5 bytes, is below the cut: it arrives complete and leaves the
    // queue.
    EXPECT_FALSE(fs::exists(site.jobs / "small.jpg")); // below the cut a file arrives whole
    EXPECT_EQ(testsupport::readFile(site.home / "books" / "small.jpg"), "whole");
    EXPECT_EQ(fs::file_size(site.home / "books" / "a.pdb"), 50000u); // what the server holds
    EXPECT_EQ(testsupport::readFile(site.jobs / "a.pdb"), big);
    EXPECT_EQ(list, std::vector<std::string>{"a.pdb"});
    // The server answered success for 50,000 bytes, yet the send is a failure and LastError names
    // the byte count that arrived.
    EXPECT_NE(s.thread.LastError().find("50000"), std::string::npos) << s.thread.LastError();
}

TEST(FtpSend, AJobReplacedDuringItsUploadStaysQueued)
{
    // The server sends at 100,000 bytes per second, which leaves time to swap the job file
    // mid-upload.
    FtpSite site({"--throttle", "100000"}); // 400 KB take about four seconds
    const std::string first(400000, '1'), second(1000, '2');
    site.job("b.zip", first);
    std::vector<std::string> list{"b.zip"};
    Sender s;
    bool replaced = false;
    folio::SendQueueHooks hooks = polling();
    hooks.waitUntil = [&](const std::function<bool()>& done) {
        while (!done()) {
            std::error_code ec;
            // file_size with an error_code returns the largest uintmax_t value on failure, which
            // is also above zero, so !ec is what waits for the server's file to exist.
            if (!replaced && fs::file_size(site.home / "books" / "b.zip", ec) > 0 && !ec) {
                // A builder puts the new version in place as the old one is on its way.
                testsupport::writeFile(site.jobs / ".b.zip.tmp-new", second);
                // The new version is written under a temporary name and renamed over the job, so
                // the job file is replaced by one rename.
                fs::rename(site.jobs / ".b.zip.tmp-new", site.jobs / "b.zip");
                replaced = true;
            }
            std::this_thread::sleep_for(5ms);
        }
        return true;
    };
    EXPECT_EQ(folio::SendQueue(s.thread, site.connection(), site.jobFolder(), list, hooks),
              folio::SendOutcome::TransferFailed);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(testsupport::readFile(site.jobs / "b.zip"), second);
    EXPECT_EQ(list, std::vector<std::string>{"b.zip"});
    // Only the new b.zip is left in the job folder: the upload of the old version neither deleted
    // the new one nor left other files behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(site.jobs), fs::directory_iterator()), 1);
}

TEST(FtpSend, ASecondSendWhileTheFirstLogsInDoesNothing)
{
    FtpSite site;
    site.job("a.zip", "a");
    site.job("b.pdb", "b");
    std::vector<std::string> list{"a.zip", "b.pdb"};
    Sender s;
    bool pressed = false;
    folio::SendOutcome second = folio::SendOutcome::Done;
    folio::SendQueueHooks hooks = polling();
    hooks.waitUntil = [&](const std::function<bool()>& done) {
        // pressed limits the nested send to the first wait. The nested call uses plain polling, so
        // it does not re-enter this hook.
        if (!pressed) { // the editor presses again while the window waits for the login
            pressed = true;
            // The nested send gets its own copy of the list, so the outer send's list stays
            // untouched.
            std::vector<std::string> again = list;
            second = folio::SendQueue(s.thread, site.connection(), site.jobFolder(), again, polling());
        }
        while (!done()) std::this_thread::sleep_for(5ms);
        return true;
    };
    EXPECT_EQ(folio::SendQueue(s.thread, site.connection(), site.jobFolder(), list, hooks), folio::SendOutcome::Done);
    EXPECT_EQ(second, folio::SendOutcome::NothingToSend);
    const std::string log = site.commands();
    EXPECT_EQ(count(log, "<- USER editor"), 1u) << log;
    // One login and two STOR: the nested call started nothing on the busy thread.
    EXPECT_EQ(count(log, "<- STOR "), 2u) << log;
}

TEST(FtpSend, ClosingTheWindowDuringTheLoginOrBetweenJobsEndsTheSendAtOnce)
{
    // The window's wait answers false once the window has closed: here after `waits` waits,
    // the last of which ends with the window closed, either while the sender is still busy
    // (300 ms into the wait) or once the step waited for has finished.
    enum class Closes { DuringTheWait, AfterTheStep };
    const auto closingAfter = [](int waits, Closes when) {
        // The hooks are copied into SendQueue, so the count lives behind a shared_ptr that every
        // copy of the lambda shares.
        auto seen = std::make_shared<int>(0);
        folio::SendQueueHooks hooks;
        hooks.waitUntil = [seen, waits, when](const std::function<bool()>& done) {
            // Every wait from number waits onward reports the window closed. For DuringTheWait,
            // the wait also gives up after 300 ms even if the step is unfinished.
            const bool closes = ++*seen >= waits;
            const bool early = closes && when == Closes::DuringTheWait;
            const auto start = std::chrono::steady_clock::now();
            while (!done() && !(early && std::chrono::steady_clock::now() - start > 300ms))
                std::this_thread::sleep_for(5ms);
            return !closes;
        };
        return hooks;
    };
    {
        testsupport::SilentListener silent;
        FtpSite site;
        site.job("a.zip", "a");
        std::vector<std::string> list{"a.zip"};
        folio::FtpConnection c = site.connection();
        // The client is pointed at testsupport::SilentListener's port. The 30-second stall limit
        // is longer than the 10-second bound below, so only the closing window can end the login
        // that quickly.
        c.port = std::to_string(silent.port());
        c.security.stallSeconds = 30;
        Sender s;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(folio::SendQueue(s.thread, c, site.jobFolder(), list, closingAfter(1, Closes::DuringTheWait)),
                  folio::SendOutcome::Stopped);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
        EXPECT_TRUE(fs::exists(site.jobs / "a.zip"));
    }
    {
        FtpSite site;
        site.job("1.zip", "one");
        site.job("2.pdb", "two");
        site.job("3.jpg", "three");
        std::vector<std::string> list{"1.zip", "2.pdb", "3.jpg"};
        Sender s;
        // Closed in the pause after the first job.
        EXPECT_EQ(
            folio::SendQueue(s.thread, site.connection(), site.jobFolder(), list, closingAfter(2, Closes::AfterTheStep)),
            folio::SendOutcome::Stopped);
        // The pause lets any further command reach the server's log before the STOR count is
        // taken.
        std::this_thread::sleep_for(500ms);
        EXPECT_EQ(count(site.commands(), "<- STOR "), 1u) << site.commands();
        EXPECT_TRUE(fs::exists(site.jobs / "2.pdb"));
        EXPECT_TRUE(fs::exists(site.jobs / "3.jpg"));
        EXPECT_TRUE(s.thread.Suspended());
    }
}
