#pragma once
// Sending the queue: one login, then the sender stores the jobs one per resume, first entry
// first, each entry leaving the list when its file has left the folder. Stops at the first
// job that fails; that job and the ones after it stay in the list and in the folder.

#include "settings/IniFile.h"
#include "workers/VtFTPSend.h"

#include <functional>
#include <string>
#include <vector>

namespace folio {

inline constexpr const char* kFtpConnectFailedMessage = "Ошибка при коннекте.";
inline constexpr const char* kFtpTransferFailedMessage = "Ошибка при передаче";

struct FtpConnection {
    std::string host, port = "21", userDir, userName, password;
    FtpLogin security; // TLS choice, certificates, time-outs
};

// The connection of the four edits (host, user folder, user name, password) with port 21
// and the TLS settings of [ftp]. A host written "name:port" reaches another port.
FtpConnection MakeFtpConnection(const std::string& host, const std::string& userDir, const std::string& userName,
                                const std::string& password, const IniFile& settings);

enum class SendOutcome {
    NothingToSend, // empty list or the sender already busy: nothing was done
    ConnectFailed, // "Ошибка при коннекте."
    TransferFailed,// "Ошибка при передаче"
    Done,
    Stopped,       // the caller went away (the window closed): broken off, nothing more sent

};

struct SendQueueHooks {
    // Waits until done() is true, keeping the caller alive meanwhile (the window processes
    // its events between tests). False when the caller is going away instead: the send is
    // then broken off at once, the job under way stays queued.
    std::function<bool(const std::function<bool()>& done)> waitUntil;
    std::function<void(const std::string& fileName)> sending; // before each job
    std::function<void()> jobSent;                            // after its entry left the list
};

// `jobs` is the queue list; entries leave it as their files are sent. The login runs on a
// helper thread so that waitUntil keeps the caller responsive during it too. One send per
// sender at a time: a second call while one runs, its login included, does nothing.
SendOutcome SendQueue(TVtFTPSend& sender, const FtpConnection& connection, const std::string& jobFolder,
                      std::vector<std::string>& jobs, const SendQueueHooks& hooks);

} // namespace folio
