/*
 * Names, recognises and clears away the temporary files of whole-file writers. classify strips a
 * trailing six-character random suffix and matches the ".NAME.tmp-PID-XXXXXX" shape to sort a name
 * into a kind. RemoveTemporariesOfGoneWriters walks one folder and removes leftovers only: files
 * whose named process no longer exists, files with no process id once an hour old, and library
 * files that no process has open according to /proc.
 */
#include "io/TemporaryFiles.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <optional>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace folio {
namespace {

constexpr std::string_view kMarker = ".tmp-";
constexpr size_t kRandomLength = 6; // the XXXXXX of mkstemp

// Exactly six ASCII letters or digits.
bool isRandomPart(std::string_view s)
{
    if (s.size() != kRandomLength) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// "NAME.XXXXXX" gives "NAME"; anything else gives nothing.
std::string_view withoutRandomSuffix(std::string_view name)
{
    // Needs at least eight characters so the stem is never empty: "t.tbl.aB3x9Z" gives "t.tbl".
    if (name.size() < kRandomLength + 2 || name[name.size() - kRandomLength - 1] != '.') return {};
    if (!isRandomPart(name.substr(name.size() - kRandomLength))) return {};
    return name.substr(0, name.size() - kRandomLength - 1);
}

// Signal 0 only tests whether the process exists; only ESRCH counts as gone, so a process of
// another user (EPERM) and a pid of 0 or less keep the file.
bool processIsGone(pid_t pid) { return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH; }

enum class Leftover { No, OfGoneWriter, WithoutOwner, OfLibrary, InUse };

// ".NAME.tmp-PID-XXXXXX" (or with the ".XXXXXX" of a library writing it) of a gone writer,
// ".NAME.tmp-XXXXXX" of an older version, "NAME.zip.XXXXXX" of the ZIP library or a converter.
Leftover classify(std::string_view name)
{
    // "book.zip.Ab12Cd" has stem "book.zip" and is a library file; ".t.tbl.tmp-42-Ab12Cd.Zx9y8W"
    // has its stem classified in turn, taking the writer's kind.
    if (const std::string_view stem = withoutRandomSuffix(name); !stem.empty()) {
        for (std::string_view book : {".zip", ".pdb", ".wsl"})
            if (stem.size() > book.size() && stem.ends_with(book)) return Leftover::OfLibrary;
        if (const Leftover ours = classify(stem); ours != Leftover::No) return ours;
    }
    if (name.size() < 2 || name.front() != '.') return Leftover::No;
    // The last marker is used, so a NAME that itself contains ".tmp-" still parses; position 0
    // would leave no NAME.
    const size_t marker = name.rfind(kMarker);
    if (marker == std::string_view::npos || marker == 0) return Leftover::No;
    std::string_view rest = name.substr(marker + kMarker.size());
    // ".t.tbl.tmp-Ab12Cd" carries no process id.
    if (isRandomPart(rest)) return Leftover::WithoutOwner;
    const size_t dash = rest.find('-');
    if (dash == std::string_view::npos || dash == 0 || !isRandomPart(rest.substr(dash + 1))) return Leftover::No;
    long long pid = 0;
    for (char c : rest.substr(0, dash)) {
        // Digits only; the cap stops the number well before a long long could overflow, and such a
        // name is not ours.
        if (c < '0' || c > '9' || pid > 100000000) return Leftover::No;
        pid = pid * 10 + (c - '0');
    }
    // ".t.tbl.tmp-4242-Ab12Cd" is a leftover only once process 4242 no longer exists.
    return processIsGone(static_cast<pid_t>(pid)) ? Leftover::OfGoneWriter : Leftover::InUse;
}

// The files (device, inode) that processes have open, as far as /proc shows them; nothing
// when it cannot be read, which keeps every file.
std::optional<std::set<std::pair<dev_t, ino_t>>> filesOpenByProcesses()
{
    DIR* proc = ::opendir("/proc");
    if (!proc) return std::nullopt;
    std::set<std::pair<dev_t, ino_t>> open;
    while (const dirent* process = ::readdir(proc)) {
        const std::string_view pid = process->d_name;
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string_view::npos) continue;
        const std::string fdFolder = "/proc/" + std::string(pid) + "/fd";
        DIR* fds = ::opendir(fdFolder.c_str());
        if (!fds) continue; // gone meanwhile, or another user's
        while (const dirent* fd = ::readdir(fds)) {
            if (fd->d_name[0] == '.') continue;
            struct stat st {};
            // stat follows each descriptor link to the open file; entries that cannot be read are
            // skipped.
            if (::stat((fdFolder + "/" + fd->d_name).c_str(), &st) == 0) open.emplace(st.st_dev, st.st_ino);
        }
        ::closedir(fds);
    }
    ::closedir(proc);
    return open;
}

} // namespace

std::string TemporaryFilePattern(const std::filesystem::path& file)
{
    // A bare file name has no folder, so "." keeps the temporary beside it.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    // "/db/t.tbl" in process 4242 gives "/db/.t.tbl.tmp-4242-XXXXXX".
    return (folder / ("." + file.filename().string() + std::string(kMarker) + std::to_string(::getpid()) + "-XXXXXX"))
        .string();
}

bool IsTemporaryFileName(std::string_view name) { return classify(name) != Leftover::No; }

void RemoveTemporariesOfGoneWriters(const std::filesystem::path& folder)
{
    std::error_code ec;
    const auto now = std::filesystem::file_time_type::clock::now();
    std::optional<std::set<std::pair<dev_t, ino_t>>> openFiles;
    // /proc is scanned at most once per call, and only when a library file turns up.
    bool openFilesRead = false;
    // A folder that cannot be listed sets ec and yields no entries.
    for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? "." : folder, ec)) {
        const Leftover kind = classify(entry.path().filename().native());
        if (kind == Leftover::No || kind == Leftover::InUse) continue;
        std::error_code entryError;
        // is_regular_file follows links, so the symlink test is what keeps links to regular files
        // out.
        if (!entry.is_regular_file(entryError) || entry.is_symlink(entryError)) continue;
        if (kind == Leftover::WithoutOwner) {
            const auto written = entry.last_write_time(entryError);
            // A file whose time cannot be read is kept.
            if (entryError || now - written < std::chrono::hours(1)) continue;
        }
        if (kind == Leftover::OfLibrary) {
            // Its writer is still at it as long as it holds the file open.
            if (!openFilesRead) {
                openFiles = filesOpenByProcesses();
                openFilesRead = true;
            }
            struct stat st {};
            // Kept when /proc could not be read, when stat fails, or while any process has it
            // open.
            if (!openFiles || ::stat(entry.path().c_str(), &st) != 0 || openFiles->count({st.st_dev, st.st_ino}))
                continue;
        }
        // A failed removal is ignored and the file stays.
        std::filesystem::remove(entry.path(), entryError);
    }
}

} // namespace folio
