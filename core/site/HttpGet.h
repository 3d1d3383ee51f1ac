#pragma once
// One HTTP GET of a whole document, through an optional proxy, on libcurl, within a time
// and a size limit.

#include <functional>
#include <string>

namespace folio {

struct HttpGetOptions {
    bool useProxy = false;
    std::string proxyHost;
    std::string proxyPort; // as typed; empty or not a number leaves libcurl's default port
    // A server that does not answer within connectSeconds, or sends nothing for
    // stallSeconds, fails the download: a dead site ends with a message, not a wait.
    long connectSeconds = 20;
    long stallSeconds = 30;
    // A whole download takes at most totalSeconds (a site that trickles a byte now and then)
    // and at most maxBytes after decoding (an endless answer); 0 means no limit.
    long totalSeconds = 300;
    long long maxBytes = 64LL * 1024 * 1024;
    // Asked now and then while waiting; true ends the download as a failure.
    std::function<bool()> cancelled;
};

struct HttpGetResult {
    bool ok = false;      // a whole answer with a status below 400
    long status = 0;      // the final status after redirects; 0 when there was no answer
    std::string body;     // the bytes of the answer, its content encoding (gzip...) undone
    std::string contentType; // the Content-Type header ("text/plain; charset=utf-8"), if any
    std::string detail;   // why it failed, for a console line; empty on success
};

HttpGetResult HttpGet(const std::string& url, const HttpGetOptions& options = {});

} // namespace folio
