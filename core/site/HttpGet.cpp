/*
 * Performs one blocking GET with libcurl and sorts the outcome into an HttpGetResult. HttpGet sets
 * up a handle (redirects and protocols limited to http and https, the time limits, the size cap,
 * the proxy only from the options) and hooks two callbacks: appendBody collects the body into
 * result.body and stops at maxBytes, and checkCancel polls options.cancelled. After the transfer,
 * the failure is reported in a fixed order: size first, then the total time limit, then any other
 * libcurl error, then an HTTP status of 400 or more.
 */
#include "site/HttpGet.h"

#include "net/CurlGlobal.h"

#include <curl/curl.h>

#include <charconv>
#include <memory>

namespace folio {
namespace {

// State of the write callback; bytes refers to result.body, so the answer lands there directly. A
// maxBytes of 0 or less means no cap.
struct Body {
    std::string& bytes;
    long long maxBytes;
    bool tooLarge = false;
};

// Returning fewer bytes than given makes libcurl abort with a write error, so tooLarge lets
// HttpGet report the size instead. Example: maxBytes 100 with 80 bytes held, a chunk of 30 makes
// 110 > 100, so the chunk is refused.
size_t appendBody(char* data, size_t size, size_t count, void* user)
{
    auto* body = static_cast<Body*>(user);
    const size_t n = size * count;
    if (body->maxBytes > 0 && static_cast<long long>(body->bytes.size() + n) > body->maxBytes) {
        body->tooLarge = true;
        return 0; // ends the transfer
    }
    body->bytes.append(data, n);
    return n;
}

// A nonzero return aborts the transfer; an empty cancelled function never aborts it.
int checkCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* cancelled = static_cast<const std::function<bool()>*>(user);
    return (*cancelled && (*cancelled)()) ? 1 : 0;
}

} // namespace

HttpGetResult HttpGet(const std::string& url, const HttpGetOptions& options)
{
    EnsureCurlInitialised();
    HttpGetResult result;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        result.detail = "libcurl: no handle";
        return result;
    }
    char error[CURL_ERROR_SIZE] = {};
    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
    // Keeps libcurl from using signals for its timeouts, which matters when other threads run.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, options.connectSeconds);
    // Together with the next line, this ends a transfer that runs below 1 byte per second for
    // stallSeconds.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, options.stallSeconds);
    if (options.totalSeconds > 0) curl_easy_setopt(h, CURLOPT_TIMEOUT, options.totalSeconds);
    // Refuses an announced size up front; appendBody catches answers with no length and bodies
    // that grow in decoding.
    if (options.maxBytes > 0) curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
    // Every content encoding libcurl knows is undone, also one the site sends unasked.
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
    // The workbench takes its proxy from its own settings only, never from the environment.
    if (options.useProxy) {
        curl_easy_setopt(h, CURLOPT_PROXY, options.proxyHost.c_str());
        long port = 0;
        const std::string& p = options.proxyPort;
        // The port must be the whole string and within 1..65535; "8080 " with a space keeps
        // libcurl's default port.
        const auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), port);
        if (ec == std::errc() && end == p.data() + p.size() && port > 0 && port < 65536)
            curl_easy_setopt(h, CURLOPT_PROXYPORT, port);
        curl_easy_setopt(h, CURLOPT_NOPROXY, "");
    } else {
        // An empty proxy string turns off any proxy from the environment.
        curl_easy_setopt(h, CURLOPT_PROXY, "");
    }
    Body body{result.body, options.maxBytes};
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
    // Without this, libcurl never calls checkCancel.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, checkCancel);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &options.cancelled);

    const CURLcode rc = curl_easy_perform(h);
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &result.status);
    if (const char* type = nullptr; curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
        result.contentType = type;
    // Checked first because an aborted write also makes rc a plain write error.
    if (body.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
        result.detail = "ответ больше " + std::to_string(options.maxBytes) + " байт";
        return result;
    }
    double seconds = 0;
    curl_easy_getinfo(h, CURLINFO_TOTAL_TIME, &seconds);
    // A connect or stall timeout gives the same code, so only an elapsed time near totalSeconds
    // counts as the total limit. Example: with 300, an elapsed 299.7 s qualifies, while a stall at
    // 45 s falls through.
    if (rc == CURLE_OPERATION_TIMEDOUT && options.totalSeconds > 0 && seconds >= options.totalSeconds - 0.5) {
        result.detail = "ответ не получен целиком за " + std::to_string(options.totalSeconds) + " с";
        return result;
    }
    if (rc != CURLE_OK) {
        result.detail = error[0] ? error : curl_easy_strerror(rc);
        return result;
    }
    if (result.status >= 400) {
        result.detail = "HTTP " + std::to_string(result.status);
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace folio
