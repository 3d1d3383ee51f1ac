/*
 * Routes output meant for standard output through a temporary file. Create makes an empty file in
 * the output folder whose name holds this process id, and Deliver copies whatever it then holds to
 * standard output and removes it. StdoutTemporary owns the path and removes it, together with an
 * HTML page's companion folder, only once, whether through Deliver, Remove or its destructor.
 * Before making a new file, Create clears files of this shape left by runs whose process no longer
 * exists.
 */
#include "StdoutDelivery.h"

#include "Abort.h"

#include <cerrno>
#include <csignal>
#include <string_view>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace wordstrip {

namespace {

// "docPID-XXXXXX" (and its HTML ".files" folder) of a run whose process is gone: a killed run
// had no chance to remove it.
void RemoveTemporariesOfKilledRuns(const std::string& folder)
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? "." : folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("doc")) continue;
        size_t i = 3;
        long long pid = 0;
        while (i < name.size() && name[i] >= '0' && name[i] <= '9' && pid < 100000000) pid = pid * 10 + (name[i++] - '0');
        const std::string_view rest = std::string_view(name).substr(i);
        // What follows must be '-' and six characters (7 in all), or that plus ".files" (13); a
        // "doc" without digits is skipped.
        if (i == 3 || !(rest.size() == 7 || (rest.size() == 13 && rest.ends_with(".files"))) || rest.front() != '-')
            continue;
        // Signal 0 only probes: a live process, or any error but ESRCH, means the owner may still
        // run and its files stay.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        std::error_code entryError;
        // Links are left in place; only real files and folders of this shape are removed.
        if (entry.is_symlink(entryError)) continue;
        std::filesystem::remove_all(entry.path(), entryError);
    }
}

} // namespace

std::optional<StdoutTemporary> StdoutTemporary::Create(RunContext& ctx)
{
    RemoveTemporariesOfKilledRuns(ctx.options.outputFolder);
    // The process id in the name tells a later run whether this one is still alive.
    std::string pattern = ctx.options.outputFolder + "doc" + std::to_string(::getpid()) + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // mkstemp fills in the XXXXXX in place, so it needs a writable, NUL-terminated copy.
    const int fd = ::mkstemp(buffer.data());
    if (fd < 0) {
        ctx.reporter.ReportMessage(msg::StdoutWriteFailed, static_cast<std::uint32_t>(errno));
        return std::nullopt;
    }
    ::close(fd);
    return StdoutTemporary(ctx, std::string(buffer.data()));
}

StdoutTemporary::StdoutTemporary(StdoutTemporary&& other) noexcept
    : ctx_(other.ctx_), path_(std::move(other.path_)), removed_(other.removed_)
{
    // The moved-from object is marked removed, so its destructor leaves the file alone.
    other.removed_ = true;
}

StdoutTemporary::~StdoutTemporary() { Remove(); }

void StdoutTemporary::Remove()
{
    // Runs at most once per object, though both Deliver and the destructor call it.
    if (removed_) return;
    removed_ = true;
    ::unlink(path_.c_str());
    if (ctx_->options.formatIndex == 8 && !ctx_->options.Has(flag::Debug)) {
        // The companion folder of an HTML page: the name up to its last "." (looked for in the
        // file name only, never in the folders above it) and ".files".
        const size_t fileStart = path_.rfind('/') + 1;
        const size_t dot = path_.rfind('.');
        const std::string folder = (dot != std::string::npos && dot >= fileStart ? path_.substr(0, dot) : path_) + ".files";
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
}

void StdoutTemporary::Deliver()
{
    int error = 0;
    // Once aborting, nothing is copied, but the file is still removed.
    if (!Aborting()) {
        const std::size_t written = CopyToStdout(*ctx_, path_, error);
        if (written > 0) ctx_->reporter.WriteText(Stream::Out, "\n");
        // An error that came while aborting is not reported.
        if (Aborting()) error = 0;
    }
    Remove();
    if (error != 0) ctx_->reporter.ReportMessage(msg::StdoutWriteFailed, static_cast<std::uint32_t>(error));
}

std::size_t CopyToStdout(const RunContext& ctx, const std::string& path, int& error)
{
    error = 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return 0;
    }
    std::size_t total = 0;
    std::vector<char> buffer(64 * 1024);
    // Copies in 64 KiB chunks until end of file, an error or an abort; reads interrupted by a
    // signal are retried.
    while (!Aborting()) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            break;
        }
        if (n == 0) break;
        if (!ctx.console.WriteText(Stream::Out, std::string_view(buffer.data(), static_cast<size_t>(n)))) {
            // EIO is used when the console failed without setting errno.
            error = errno != 0 ? errno : EIO;
            break;
        }
        total += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // The bytes copied so far are returned even when error is set.
    return total;
}

} // namespace wordstrip
