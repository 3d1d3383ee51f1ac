#include "site/HttpGet.h"

#include "net/CurlGlobal.h"

#include <curl/curl.h>

#include <charconv>
#include <memory>

namespace folio {
namespace {

size_t appendBody(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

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
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, options.connectSeconds);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, options.stallSeconds);
    // The workbench takes its proxy from its own settings only, never from the environment.
    if (options.useProxy) {
        curl_easy_setopt(h, CURLOPT_PROXY, options.proxyHost.c_str());
        long port = 0;
        const std::string& p = options.proxyPort;
        const auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), port);
        if (ec == std::errc() && end == p.data() + p.size() && port > 0 && port < 65536)
            curl_easy_setopt(h, CURLOPT_PROXYPORT, port);
        curl_easy_setopt(h, CURLOPT_NOPROXY, "");
    } else {
        curl_easy_setopt(h, CURLOPT_PROXY, "");
    }
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &result.body);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, checkCancel);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &options.cancelled);

    const CURLcode rc = curl_easy_perform(h);
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &result.status);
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
