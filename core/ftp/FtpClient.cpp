/*
 * Drives libcurl's FTP support over one easy handle kept from Login to Logout. Login builds
 * baseUrl_ from host, port and the escaped user folder, sets the connection options once and
 * performs a body-less request that only logs in and changes folder. StoreFile reuses the handle
 * and its options: it switches to upload for one transfer, then asks for the same file's size with
 * a body-less request. Each operation clears lastError_ and fills it on failure, and the cancel
 * callback is switched on only for the span of a perform.
 */
#include "ftp/FtpClient.h"

#include "net/CurlGlobal.h"
#include "text/Cp1251.h"

#include <curl/curl.h>

#include <cstdio>
#include <sys/stat.h>

namespace folio {

// Owns the easy handle and the buffer libcurl writes its last error message into; destroying it
// ends the connection.
struct FtpClient::Handle {
    CURL* curl = nullptr;
    char error[CURL_ERROR_SIZE] = {};
    ~Handle()
    {
        if (curl) curl_easy_cleanup(curl); // sends QUIT on an open connection
    }
};

namespace {

std::string escapeSegment(CURL* curl, const std::string& segment)
{
    // Every reserved character, '/' included, is percent-encoded, so one segment never becomes
    // two; a failed escape yields an empty string.
    char* escaped = curl_easy_escape(curl, segment.c_str(), static_cast<int>(segment.size()));
    std::string out = escaped ? escaped : "";
    curl_free(escaped);
    return out;
}

// The user folder as a URL path: every segment escaped, an absolute folder starting with
// "%2F" (a plain "/" after the host is relative to the login folder), ending with "/".
std::string folderPath(CURL* curl, const std::string& folder)
{
    std::string path;
    size_t i = 0;
    // "/books//new" gives "%2F" + "books/" + "new/", that is "%2Fbooks/new/"; "a/b" gives "a/b/";
    // an empty folder gives an empty path, the login folder. Leading slashes collapse into one
    // "%2F" and empty segments are skipped.
    if (!folder.empty() && folder[0] == '/') {
        path = "%2F";
        while (i < folder.size() && folder[i] == '/') ++i;
    }
    while (i < folder.size()) {
        size_t end = folder.find('/', i);
        if (end == std::string::npos) end = folder.size();
        if (end > i) path += escapeSegment(curl, folder.substr(i, end - i)) + "/";
        i = end + 1;
    }
    return path;
}

struct Upload {
    FILE* file;
    const std::function<bool()>* cancelled;
};

size_t readFile(char* buffer, size_t size, size_t count, void* user)
{
    auto* upload = static_cast<Upload*>(user);
    const size_t n = std::fread(buffer, 1, size * count, upload->file);
    // Returning 0 tells libcurl the file ended, so a read error aborts the upload instead of
    // passing for a short file.
    if (n == 0 && std::ferror(upload->file)) return CURL_READFUNC_ABORT;
    return n;
}

// What a size query "receives" (its Content-Length lines) is nobody's business but libcurl's.
size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

int checkCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* cancelled = static_cast<const std::function<bool()>*>(user);
    // A non-zero result makes libcurl abort the transfer; an empty function never cancels.
    return (*cancelled && (*cancelled)()) ? 1 : 0;
}

FileIdentity identityOf(const struct stat& st)
{
    return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
            static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
            static_cast<long long>(st.st_mtim.tv_nsec)};
}

} // namespace

FileIdentity IdentifyFile(const std::filesystem::path& file)
{
    struct stat st {};
    // A path that cannot be stat'ed gives the default identity, with size -1.
    if (::stat(file.c_str(), &st) != 0) return {};
    return identityOf(st);
}

FtpTls ParseFtpTls(std::string_view text)
{
    // Case is ignored; any other word, the empty one included, means WhenOffered.
    const std::string word = cp1251::ToLower(text);
    if (word == "require" || word == "required") return FtpTls::Required;
    if (word == "off" || word == "no") return FtpTls::Off;
    return FtpTls::WhenOffered;
}

FtpClient::FtpClient() = default;

FtpClient::~FtpClient() { Logout(); }

bool FtpClient::Login(const FtpLogin& login, const std::function<bool()>& cancelled)
{
    // Any previous connection is closed first, so a failed Login leaves no handle and StoreFile
    // then reports that there is no connection.
    Logout();
    EnsureCurlInitialised();
    lastError_.clear();
    if (login.host.empty()) {
        lastError_ = "не указан хост";
        return false;
    }
    handle_ = std::make_unique<Handle>();
    CURL* h = handle_->curl = curl_easy_init();
    if (!h) {
        lastError_ = "libcurl: no handle";
        handle_.reset();
        return false;
    }
    baseUrl_ = "ftp://" + login.host + ":" + login.port + "/" + folderPath(h, login.userDir);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, handle_->error);
    // libcurl then uses no signals for its timeouts, as it needs when it runs outside the main
    // thread.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(h, CURLOPT_USERNAME, login.user.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, login.password.c_str());
    curl_easy_setopt(h, CURLOPT_PROXY, ""); // never through an environment's proxy
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, discard);
    curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(h, CURLOPT_FTP_USE_EPSV, 0L); // plain PASV, as every server knows it
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, login.connectSeconds);
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, login.stallSeconds);
    // Together with LOW_SPEED_TIME: fewer than 1 byte per second for stallSeconds seconds fails
    // the operation.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, login.stallSeconds);
    const long tls = login.tls == FtpTls::Required ? CURLUSESSL_ALL
                     : login.tls == FtpTls::Off    ? CURLUSESSL_NONE
                                                   : CURLUSESSL_TRY;
    curl_easy_setopt(h, CURLOPT_USE_SSL, tls);
    curl_easy_setopt(h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2) | static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_2));
    if (!login.caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, login.caFile.c_str());
    // Login and change to the user folder, nothing else.
    curl_easy_setopt(h, CURLOPT_URL, baseUrl_.c_str());
    // A body-less request on a folder URL makes libcurl connect, log in and change folder with no
    // transfer.
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, checkCancel);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &cancelled);
    const CURLcode rc = curl_easy_perform(h);
    // The progress callback is switched off again because its data points at `cancelled`, which
    // need not outlive this call.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 1L);
    if (rc != CURLE_OK) {
        // The error buffer holds libcurl's detailed message; the generic text for the code is used
        // when the buffer is empty.
        lastError_ = handle_->error[0] ? handle_->error : curl_easy_strerror(rc);
        handle_.reset();
        return false;
    }
    return true;
}

bool FtpClient::StoreFile(const std::filesystem::path& localFile, const std::string& remoteName,
                          const std::function<bool()>& cancelled, FileIdentity* sentIdentity)
{
    lastError_.clear();
    if (!handle_) {
        lastError_ = "нет соединения";
        return false;
    }
    FILE* file = std::fopen(localFile.c_str(), "rb");
    if (!file) {
        lastError_ = "файл " + localFile.filename().string() + " не открывается";
        return false;
    }
    // The size and identity come from the open descriptor, so the announced size, the count of
    // bytes sent and the check after the transfer all refer to the same open file.
    struct stat before {};
    ::fstat(fileno(file), &before);
    Upload upload{file, &cancelled};
    CURL* h = handle_->curl;
    // Cleared so that a message left by an earlier operation is not reported for this one.
    handle_->error[0] = '\0';
    const std::string url = baseUrl_ + escapeSegment(h, remoteName);
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, readFile);
    curl_easy_setopt(h, CURLOPT_READDATA, &upload);
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(before.st_size));
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, checkCancel);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &cancelled);
    const CURLcode rc = curl_easy_perform(h);
    curl_easy_setopt(h, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 1L);
    struct stat after {};
    ::fstat(fileno(file), &after);
    std::fclose(file);
    if (rc != CURLE_OK) {
        lastError_ = handle_->error[0] ? handle_->error : curl_easy_strerror(rc);
        return false;
    }
    curl_off_t sent = 0;
    // The bytes libcurl actually read and sent; a file cut short shows up here even when the
    // server accepted the transfer.
    curl_easy_getinfo(h, CURLINFO_SIZE_UPLOAD_T, &sent);
    // A builder still writing the file: what left is not the finished file.
    if (!(identityOf(after) == identityOf(before)) || sent != before.st_size) {
        lastError_ = "файл " + localFile.filename().string() + " изменился во время передачи";
        return false;
    }
    // The size the server holds now: a data connection cut short on the way still gets 226.
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    handle_->error[0] = '\0';
    const CURLcode sizeRc = curl_easy_perform(h);
    curl_easy_setopt(h, CURLOPT_NOBODY, 0L);
    curl_off_t remoteSize = -1;
    if (sizeRc == CURLE_OK) curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &remoteSize);
    if (sizeRc != CURLE_OK) {
        lastError_ = "сервер не сообщает размер файла " + remoteName + ": " +
                     (handle_->error[0] ? std::string(handle_->error) : curl_easy_strerror(sizeRc));
        return false;
    }
    // A server that knows no SIZE (-1) leaves the confirmation to its 226.
    if (remoteSize >= 0 && remoteSize != before.st_size) {
        lastError_ = "на сервере файл " + remoteName + " " + std::to_string(remoteSize) + " байт вместо " +
                     std::to_string(before.st_size);
        return false;
    }
    // The identity of the version that left, which the check above found unchanged through the
    // transfer.
    if (sentIdentity) *sentIdentity = identityOf(before);
    return true;
}

void FtpClient::Logout()
{
    handle_.reset();
}

} // namespace folio
