// folio upload: every job of the job folder sent once to the FTP account of [ftp] in
// folioset.ini, as the site page sends it; a job that fails stays, with those after it.
#include "Command.h"

#include "ftp/JobFolder.h"
#include "ftp/SendQueue.h"
#include "settings/AppSettings.h"
#include "text/FileNameText.h"

#include <chrono>
#include <thread>

namespace foliocli {

namespace {

int RunUpload(Context& context, const std::vector<std::string>& args)
{
    if (!args.empty()) return UsageError("upload: лишний аргумент " + args.front());
    // An empty job folder is reported and counts as success, not as a failure.
    std::vector<std::string> jobs = folio::ListJobs(context.folders.jobs);
    if (jobs.empty()) {
        PrintMessage("нечего отправлять: папка " + folio::FileNameToUtf8(context.folders.jobs) + " пуста");
        return kDone;
    }
    // The connection is built from the four [ftp] keys, plus the whole settings file for
    // everything else.
    const folio::FtpConnection c = folio::MakeFtpConnection(
        Read(context.settings, folio::appkeys::FtpHost), Read(context.settings, folio::appkeys::FtpUserDir),
        Read(context.settings, folio::appkeys::FtpUserName), Read(context.settings, folio::appkeys::FtpPassword),
        context.settings);

    folio::TVtFTPSend sender;
    sender.Start();
    folio::SendQueueHooks hooks;
    // Polls the queue's condition every 20 ms with no time limit. The hook always reports that the
    // wait ended.
    hooks.waitUntil = [](const std::function<bool()>& done) {
        while (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return true;
    };
    // Holds the name of the job last announced by `sending`. Both the sent message and the
    // transfer failure message read it.
    std::string current;
    hooks.sending = [&](const std::string& name) {
        current = name;
        PrintError("Отправка [" + folio::FileNameToUtf8(name) + "]");
    };
    hooks.jobSent = [&] { PrintMessage("отправлен " + folio::FileNameToUtf8(current)); };
    // On a transfer failure, each name still in `jobs` at that point is printed as staying in the
    // queue.
    switch (folio::SendQueue(sender, c, context.folders.jobs, jobs, hooks)) {
    case folio::SendOutcome::ConnectFailed:
        PrintError(std::string(folio::kFtpConnectFailedMessage) + " " + sender.LastError());
        return kFailed;
    case folio::SendOutcome::TransferFailed:
        PrintError(std::string(folio::kFtpTransferFailedMessage) + ": " + folio::FileNameToUtf8(current) + ": " + sender.LastError());
        for (const std::string& name : jobs) PrintError("остаётся в очереди: " + folio::FileNameToUtf8(name));
        return kFailed;
    // Any other outcome ends the command with kDone.
    default:
        return kDone;
    }
}

} // namespace

FOLIO_COMMAND({"upload", "",
               "отправить каждый файл папки отправки по FTP на учётную запись из [ftp] файла folioset.ini; файл, "
               "который не ушёл, остаётся в очереди (код 1)",
               true, &RunUpload});

} // namespace foliocli
