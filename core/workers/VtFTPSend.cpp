#include "workers/VtFTPSend.h"

#include <cstdio>

namespace folio {

TVtFTPSend::TVtFTPSend() = default;

TVtFTPSend::~TVtFTPSend() { Stop(); }

void TVtFTPSend::Connect(const std::string& host, const std::string& port, const std::string& userDir,
                         const std::string& userName, const std::string& password, const FtpLogin& security)
{
    std::lock_guard lock(clientMutex_);
    abort_ = false;
    client_ = std::make_unique<FtpClient>();
    connected_ = false;
    FtpLogin login = security;
    login.host = host;
    login.port = port;
    login.userDir = userDir;
    login.user = userName;
    login.password = password;
    connected_ = client_->Login(login);
    lastError_ = client_->LastError();
}

void TVtFTPSend::SetJob(const std::string& folder, const std::string& fileName)
{
    jobFolder_ = folder;
    jobFileName_ = fileName;
    sent_ = false;
}

void TVtFTPSend::Disconnect()
{
    abort_ = true;
    std::lock_guard lock(clientMutex_);
    if (client_ && connected_) client_->Logout();
    client_.reset();
}

std::string TVtFTPSend::LastError() const { return lastError_; }

void TVtFTPSend::Step()
{
    std::unique_lock lock(clientMutex_);
    if (connected_ && client_ && !jobFileName_.empty() && !abort_) {
        const std::filesystem::path file = jobFolder_ + jobFileName_;
        FileIdentity sentVersion;
        bool sent = client_->StoreFile(file, jobFileName_, [this] { return StopRequested() || abort_.load(); }, &sentVersion);
        lastError_ = client_->LastError();
        if (sent && !(IdentifyFile(file) == sentVersion)) {
            sent = false;
            lastError_ = "файл " + jobFileName_ + " заменён во время передачи и остаётся в очереди";
        }
        if (sent && std::remove(file.c_str()) != 0) {
            sent = false;
            lastError_ = "файл " + jobFileName_ + " передан, но не удаляется из очереди";
        }
        sent_ = sent;
    } else {
        sent_ = false;
    }
    // One job per resume; also when there is no connection, so the thread never spins.
    SuspendSelf();
}

} // namespace folio
