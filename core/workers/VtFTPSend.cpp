#include "workers/VtFTPSend.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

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
    connected_ = client_->Login(login, [this] { return abort_.load() || StopRequested(); });
    lastError_ = client_->LastError();
}

void TVtFTPSend::SetJob(const std::string& folder, const std::string& fileName)
{
    jobFolder_ = folder;
    jobFileName_ = fileName;
    sent_ = false;
}

bool TVtFTPSend::BeginSend()
{
    bool idle = false;
    return sending_.compare_exchange_strong(idle, true);
}

void TVtFTPSend::EndSend() { sending_ = false; }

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
        if (sent) sent = RemoveSentJob(file, sentVersion);
        sent_ = sent;
    } else {
        sent_ = false;
    }
    // One job per resume; also when there is no connection, so the thread never spins.
    SuspendSelf();
}

bool TVtFTPSend::RemoveSentJob(const std::filesystem::path& file, const FileIdentity& sentVersion)
{
    // The job is first taken out of the builders' way under a name no job has; only what is
    // then found under it is judged, so a version put in place at that moment is never lost.
    const std::filesystem::path held =
        file.parent_path() / ("." + file.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-sent00");
    if (::rename(file.c_str(), held.c_str()) != 0) {
        lastError_ = "файл " + jobFileName_ + " передан, но не удаляется из очереди";
        return false;
    }
    if (IdentifyFile(held) == sentVersion) {
        ::unlink(held.c_str());
        return true;
    }
    // A builder replaced the job during its upload: the new version goes back into the queue,
    // unless a still newer one took its name meanwhile.
    if (::renameat2(AT_FDCWD, held.c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE) != 0) ::unlink(held.c_str());
    lastError_ = "файл " + jobFileName_ + " заменён во время передачи и остаётся в очереди";
    return false;
}

} // namespace folio
