#pragma once
// TVtFTPSend: the background FTP sender. The window logs in with Connect, then hands it one
// job at a time while it is suspended (SetJob) and resumes it; the sender stores that file
// under its own name, deletes the local file once the server has taken all of it, and parks
// itself again. The window tells "done" from "storing" by Suspended() and then reads Sent().
//
// A job is never lost: the local file is deleted only after the server confirmed the whole
// file and only if it is still the very file that was sent (a builder that replaced it
// meanwhile keeps its new file queued). A stop during a transfer ends it at once and keeps
// the file.

#include "ftp/FtpClient.h"
#include "workers/ParkedThread.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace folio {

class TVtFTPSend : public ParkedThread {
public:
    TVtFTPSend();
    ~TVtFTPSend() override;

    // Only while suspended. Logs in with a new connection and changes to the user folder;
    // Connected() gives the result. `security` adds the TLS choice and time-outs to the five
    // strings of the connection edits.
    void Connect(const std::string& host, const std::string& port, const std::string& userDir,
                 const std::string& userName, const std::string& password, const FtpLogin& security = {});
    // Only while suspended: the job the next resume stores. folder ends with the separator.
    void SetJob(const std::string& folder, const std::string& fileName);
    // QUIT if logged in, then the connection is closed. A login or a transfer under way (the
    // window closing during a send) is broken off first; its file stays queued.
    void Disconnect();

    // One send of the queue at a time: false while another one (its login included) runs.
    bool BeginSend();
    void EndSend();

    bool Connected() const { return connected_; }
    // The last job was stored and its local file deleted.
    bool Sent() const { return sent_; }
    // Why the last Connect or job failed, for a console line (never the password).
    std::string LastError() const;

protected:
    void Step() override;

private:
    // Deletes the job that was sent, if it is still the version that was sent.
    bool RemoveSentJob(const std::filesystem::path& file, const FileIdentity& sentVersion);

    std::unique_ptr<FtpClient> client_;
    std::string jobFolder_;
    std::string jobFileName_;
    std::atomic<bool> connected_{false};
    std::atomic<bool> sent_{false};
    std::string lastError_;
    std::mutex clientMutex_; // held by a transfer and by Disconnect
    std::atomic<bool> abort_{false};
    std::atomic<bool> sending_{false};
};

} // namespace folio
