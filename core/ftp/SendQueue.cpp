#include "ftp/SendQueue.h"

#include "settings/AppSettings.h"

#include <atomic>
#include <thread>

namespace folio {

FtpConnection MakeFtpConnection(const std::string& host, const std::string& userDir, const std::string& userName,
                                const std::string& password, const IniFile& settings)
{
    FtpConnection c;
    c.host = host;
    c.userDir = userDir;
    c.userName = userName;
    c.password = password;
    c.security.tls = ParseFtpTls(Read(settings, appkeys::FtpTls));
    c.security.caFile = Read(settings, appkeys::FtpCaFile);
    if (const size_t colon = c.host.rfind(':'); colon != std::string::npos && c.host.find(':') == colon) {
        c.port = c.host.substr(colon + 1);
        c.host.resize(colon);
    }
    return c;
}

SendOutcome SendQueue(TVtFTPSend& sender, const FtpConnection& c, const std::string& jobFolder,
                      std::vector<std::string>& jobs, const SendQueueHooks& hooks)
{
    if (jobs.empty() || !sender.Suspended()) return SendOutcome::NothingToSend;
    {
        std::atomic<bool> loggedIn{false};
        std::thread login([&] {
            sender.Connect(c.host, c.port, c.userDir, c.userName, c.password, c.security);
            loggedIn = true;
        });
        hooks.waitUntil([&] { return loggedIn.load(); });
        login.join();
    }
    if (!sender.Connected()) return SendOutcome::ConnectFailed;
    while (!jobs.empty()) {
        const std::string fileName = jobs.front();
        sender.SetJob(jobFolder, fileName);
        if (hooks.sending) hooks.sending(fileName);
        sender.Resume();
        hooks.waitUntil([&] { return sender.Suspended(); });
        if (!sender.Sent()) {
            sender.Disconnect();
            return SendOutcome::TransferFailed;
        }
        jobs.erase(jobs.begin());
        if (hooks.jobSent) hooks.jobSent();
    }
    sender.Suspend();
    sender.Disconnect();
    return SendOutcome::Done;
}

} // namespace folio
