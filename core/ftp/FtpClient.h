#pragma once
// The FTP client of the upload queue, on libcurl: one control connection from Login to
// Logout, passive data connections, binary type, one STOR per file. Explicit TLS
// ("AUTH TLS") is used when the server offers it, and can be required; the data connections
// are then protected too (PROT P). TLS stays at version 1.2: servers that insist that a data
// connection resumes the control connection's session (vsftpd as shipped) refuse the data
// connections of a TLS 1.3 client whose session ticket has not arrived yet.
//
// Messages never carry the password: it is handed to libcurl as an option, never in a URL.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace folio {

// What identifies one version of a file: a builder that replaces the file, or writes on,
// changes it.
struct FileIdentity {
    unsigned long long device = 0, inode = 0;
    long long size = -1, mtimeSeconds = 0, mtimeNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};
// The identity of the file a path names now; size -1 when there is none.
FileIdentity IdentifyFile(const std::filesystem::path& file);

enum class FtpTls {
    WhenOffered, // plain FTP only when the server does not offer TLS
    Required,    // no login without TLS
    Off,
};

// [ftp] "tls" of the settings file: "require", "off", anything else "when offered".
FtpTls ParseFtpTls(std::string_view text);

struct FtpLogin {
    std::string host;
    std::string port = "21";
    std::string userDir; // relative to the login folder; a leading "/" makes it absolute
    std::string user;
    std::string password;
    FtpTls tls = FtpTls::WhenOffered;
    std::string caFile;  // certificates to trust besides the system's (a site's own CA)
    long connectSeconds = 20;
    long stallSeconds = 60; // no byte moved for this long fails the command
};

class FtpClient {
public:
    FtpClient();
    ~FtpClient(); // closes the connection with QUIT when one is open
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    // Connects, logs in and changes to the user folder. False when any of them fails, or when
    // `cancelled` turned true meanwhile (asked about once a second and more often).
    bool Login(const FtpLogin& login, const std::function<bool()>& cancelled = {});
    // Stores the local file under remoteName in the user folder (no resume). True only when
    // the server confirmed the transfer, the size it then reports for the file (SIZE) is the
    // local size, and the file did not change meanwhile; `sent` then tells which version of
    // the file left. A server that answers 226 for a file cut short is caught by the size.
    bool StoreFile(const std::filesystem::path& localFile, const std::string& remoteName,
                   const std::function<bool()>& cancelled = {}, FileIdentity* sent = nullptr);
    // QUIT and close; harmless when not connected.
    void Logout();
    // Why the last operation failed, for a console line (no password in it).
    const std::string& LastError() const { return lastError_; }

private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
    std::string baseUrl_; // ftp://host:port/folder/
    std::string lastError_;
};

} // namespace folio
