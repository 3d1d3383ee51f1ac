#pragma once
// One HTTP GET of a whole document, through an optional proxy, on libcurl.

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
    // Asked now and then while waiting; true ends the download as a failure.
    std::function<bool()> cancelled;
};

struct HttpGetResult {
    bool ok = false;      // a whole answer with a status below 400
    long status = 0;      // the final status after redirects; 0 when there was no answer
    std::string body;     // the bytes of the answer, as received
    std::string detail;   // why it failed, for a console line; empty on success
};

HttpGetResult HttpGet(const std::string& url, const HttpGetOptions& options = {});

} // namespace folio
