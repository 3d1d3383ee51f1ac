/*
 * Fills an FTP connection from the settings and sends a list of jobs through a TVtFTPSend, one job
 * at a time, removing each from the list once it was sent.
 */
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
    // Only a host with exactly one colon is split: "h:2121" gives host "h" and port "2121", while
    // a host with several colons stays whole and the port is left as it is.
    if (const size_t colon = c.host.rfind(':'); colon != std::string::npos && c.host.find(':') == colon) {
        c.port = c.host.substr(colon + 1);
        c.host.resize(colon);
    }
    return c;
}

SendOutcome SendQueue(TVtFTPSend& sender, const FtpConnection& c, const std::string& jobFolder,
                      std::vector<std::string>& jobs, const SendQueueHooks& hooks)
{
    // An empty list, a sender that is not suspended, or a refused BeginSend sends nothing; past
    // this point the guard calls EndSend on every return.
    if (jobs.empty() || !sender.Suspended() || !sender.BeginSend()) return SendOutcome::NothingToSend;
    struct SendGuard {
        TVtFTPSend& sender;
        ~SendGuard() { sender.EndSend(); }
    } guard{sender};
    const auto stop = [&] {
        sender.Suspend();
        sender.Disconnect(); // breaks a login or a transfer off
        return SendOutcome::Stopped;
    };
    {
        std::atomic<bool> loggedIn{false};
        // Connect runs on its own thread so that waitUntil can keep polling; when the wait gives
        // up, Disconnect breaks the login off, and join waits for the thread before its captured
        // locals go away.
        std::thread login([&] {
            sender.Connect(c.host, c.port, c.userDir, c.userName, c.password, c.security);
            loggedIn = true;
        });
        const bool waited = hooks.waitUntil([&] { return loggedIn.load(); });
        if (!waited) sender.Disconnect();
        login.join();
        if (!waited) return stop();
    }
    if (!sender.Connected()) return SendOutcome::ConnectFailed;
    while (!jobs.empty()) {
        const std::string fileName = jobs.front();
        sender.SetJob(jobFolder, fileName);
        if (hooks.sending) hooks.sending(fileName);
        sender.Resume();
        // The job is over when the sender is suspended again; on a stop or a failed transfer the
        // job stays at the front of jobs.
        if (!hooks.waitUntil([&] { return sender.Suspended(); })) return stop();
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
