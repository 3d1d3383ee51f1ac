// The upload queue against vsftpd as Debian ships it (explicit TLS offered or required, TLS 1.3
// offered, every data connection made to resume the control connection's TLS session), run
// on loopback by the test with a configuration of its own. Anonymous uploads into a folder of
// the test: no system user is needed. vsftpd starts only as root.
#include "ServerProcess.h"
#include "TestFiles.h"
#include "ftp/SendQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <pwd.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// How the vsftpd under test handles TLS: not at all, offered, or required for anonymous logins and
// their data connections.
enum class Tls { None, Offered, Required };

// A vsftpd instance with its own configuration, anonymous root, job folder and protocol log, all
// inside one temporary folder.
struct Vsftpd {
    testsupport::TempDir dir;
    fs::path root = dir / "anon";
    fs::path jobs = dir / "jobs";
    fs::path log = dir / "vsftpd.log";
    std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
    int port = testsupport::FreePort();
    std::unique_ptr<testsupport::ServerProcess> server;

    explicit Vsftpd(Tls tls)
    {
        fs::create_directories(root / "books");
        fs::create_directories(dir / "empty");
        fs::create_directories(jobs);
        // The session runs as the "ftp" user: it may enter the root and write in "books".
        fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
        // If the system has an ftp user, books is given to that user so anonymous uploads can
        // create files in it.
        if (const passwd* ftp = ::getpwnam("ftp")) {
            if (::chown((root / "books").c_str(), ftp->pw_uid, ftp->pw_gid) != 0) throw std::runtime_error("chown");
        }
        // Passive data ports start at a port FreePort reported free and run for 40 more.
        const int passive = testsupport::FreePort();
        // vsftpd listens on loopback only and stays in the foreground. Anonymous login and upload
        // are on, and log_ftp_protocol writes every command to the log that protocol() reads.
        std::string conf = "listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\nlisten_port=" + std::to_string(port) +
                           "\nbackground=NO\n"
                           "anonymous_enable=YES\nanon_root=" + root.string() +
                           "\nanon_upload_enable=YES\nanon_other_write_enable=YES\nanon_umask=022\n"
                           "no_anon_password=NO\nlocal_enable=NO\nwrite_enable=YES\n"
                           "pasv_enable=YES\npasv_min_port=" + std::to_string(passive) +
                           "\npasv_max_port=" + std::to_string(passive + 40) +
                           "\npasv_address=127.0.0.1\nport_enable=NO\n"
                           "secure_chroot_dir=" + (dir / "empty").string() +
                           "\nseccomp_sandbox=NO\nisolate=NO\nisolate_network=NO\n"
                           "pam_service_name=vsftpd\nuserlist_enable=NO\n"
                           "xferlog_enable=YES\nlog_ftp_protocol=YES\nvsftpd_log_file=" + log.string() +
                           "\ndual_log_enable=NO\nsyslog_enable=NO\n";
        if (tls != Tls::None) {
            const std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                                    "-addext subjectAltName=IP:127.0.0.1 -keyout " + key + " -out " + cert +
                                    " >/dev/null 2>&1";
            if (std::system(cmd.c_str()) != 0) throw std::runtime_error("openssl failed");
            // Session reuse and TLS 1.3 are the shipped defaults; they are not switched off.
            conf += "ssl_enable=YES\nrsa_cert_file=" + cert + "\nrsa_private_key_file=" + key +
                    "\nallow_anon_ssl=YES\n";
            // Required forces TLS on both the anonymous login and its data connections; Offered
            // enables TLS without forcing it.
            const char* force = tls == Tls::Required ? "YES" : "NO";
            conf += std::string("force_anon_logins_ssl=") + force + "\nforce_anon_data_ssl=" + force + "\n";
        }
        testsupport::writeFile(dir / "vsftpd.conf", conf);
        // The port is chosen here and written into the configuration, so it is handed to
        // ServerProcess, along with a file for vsftpd's own output.
        server = std::make_unique<testsupport::ServerProcess>(
            std::vector<std::string>{"/usr/sbin/vsftpd", (dir / "vsftpd.conf").string()}, port,
            (dir / "vsftpd.out").string());
    }
    std::string jobFolder() const { return jobs.string() + "/"; }
    folio::FtpConnection connection(folio::FtpTls tls) const
    {
        folio::FtpConnection c;
        c.host = "127.0.0.1";
        c.port = std::to_string(port);
        c.userDir = "books";
        // Anonymous login: vsftpd checks no system account, and any address-like password is
        // accepted.
        c.userName = "anonymous";
        c.password = "editor@example.org";
        c.security.tls = tls;
        c.security.caFile = cert;
        c.security.stallSeconds = 20;
        return c;
    }
    std::string protocol() const { return testsupport::readFile(log); }
};

folio::SendQueueHooks polling()
{
    folio::SendQueueHooks hooks;
    hooks.waitUntil = [](const std::function<bool()>& done) {
        while (!done()) std::this_thread::sleep_for(5ms);
        return true;
    };
    return hooks;
}

size_t count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

} // namespace

TEST(FtpVsftpd, MultiFileSendsCompleteWithAndWithoutTls)
{
    // vsftpd refuses to start without root, so the test is skipped for other users.
    if (::geteuid() != 0) GTEST_SKIP() << "vsftpd runs only as root";
    struct Case {
        const char* what;
        Tls server;
        folio::FtpTls client;
        bool protectedData;
    };
    // Each case gives the server's TLS setting, the client's, and whether the data connections
    // should end up protected.
    const Case cases[] = {
        {"plain", Tls::None, folio::FtpTls::WhenOffered, false},
        {"TLS offered, taken", Tls::Offered, folio::FtpTls::WhenOffered, true},
        {"TLS offered, required by the client", Tls::Offered, folio::FtpTls::Required, true},
        {"TLS required by the server", Tls::Required, folio::FtpTls::WhenOffered, true},
    };
    for (const Case& c : cases) {
        Vsftpd site(c.server);
        std::vector<std::string> list;
        for (int i = 1; i <= 5; ++i) {
            const std::string name = "book" + std::to_string(i) + ".pdb";
            // book1 holds 100,000 bytes of 'b', and so on up to book5 with 500,000 bytes of 'f',
            // so a file that arrives mixed up or shortened does not match.
            testsupport::writeFile(site.jobs / name, std::string(100000 * i, static_cast<char>('a' + i)));
            list.push_back(name);
        }
        folio::TVtFTPSend sender;
        sender.Start();
        EXPECT_EQ(folio::SendQueue(sender, site.connection(c.client), site.jobFolder(), list, polling()),
                  folio::SendOutcome::Done)
            << c.what << ": " << sender.LastError() << "\n" << site.protocol();
        EXPECT_TRUE(fs::is_empty(site.jobs)) << c.what;
        for (int i = 1; i <= 5; ++i)
            EXPECT_EQ(testsupport::readFile(site.root / "books" / ("book" + std::to_string(i) + ".pdb")),
                      std::string(100000 * i, static_cast<char>('a' + i)))
                << c.what << " " << i;
        const std::string log = site.protocol();
        // A protected session sends PROT P exactly once, which also shows that all five files went
        // over one login.
        EXPECT_EQ(count(log, "\"PROT P\""), c.protectedData ? 1u : 0u) << c.what << "\n" << log;
        // Five SIZE commands, one for each uploaded file.
        EXPECT_EQ(count(log, "\"SIZE "), 5u) << c.what;
    }
}
