#include "ftp/SendQueue.h"

#include <atomic>
#include <thread>

namespace folio {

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
