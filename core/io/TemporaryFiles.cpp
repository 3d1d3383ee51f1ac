#include "io/TemporaryFiles.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace folio {
namespace {

constexpr std::string_view kMarker = ".tmp-";
constexpr size_t kRandomLength = 6; // the XXXXXX of mkstemp

bool isRandomPart(std::string_view s)
{
    if (s.size() != kRandomLength) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

bool processIsGone(pid_t pid) { return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH; }

enum class Leftover { No, OfGoneWriter, WithoutOwner };

// ".NAME.tmp-PID-XXXXXX" of a gone writer, or ".NAME.tmp-XXXXXX" of an older version.
Leftover classify(std::string_view name)
{
    if (name.size() < 2 || name.front() != '.') return Leftover::No;
    const size_t marker = name.rfind(kMarker);
    if (marker == std::string_view::npos || marker == 0) return Leftover::No;
    std::string_view rest = name.substr(marker + kMarker.size());
    if (isRandomPart(rest)) return Leftover::WithoutOwner;
    const size_t dash = rest.find('-');
    if (dash == std::string_view::npos || dash == 0 || !isRandomPart(rest.substr(dash + 1))) return Leftover::No;
    long long pid = 0;
    for (char c : rest.substr(0, dash)) {
        if (c < '0' || c > '9' || pid > 100000000) return Leftover::No;
        pid = pid * 10 + (c - '0');
    }
    return processIsGone(static_cast<pid_t>(pid)) ? Leftover::OfGoneWriter : Leftover::No;
}

} // namespace

std::string TemporaryFilePattern(const std::filesystem::path& file)
{
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    return (folder / ("." + file.filename().string() + std::string(kMarker) + std::to_string(::getpid()) + "-XXXXXX"))
        .string();
}

void RemoveTemporariesOfGoneWriters(const std::filesystem::path& folder)
{
    std::error_code ec;
    const auto now = std::filesystem::file_time_type::clock::now();
    for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? "." : folder, ec)) {
        const Leftover kind = classify(entry.path().filename().native());
        if (kind == Leftover::No) continue;
        std::error_code entryError;
        if (!entry.is_regular_file(entryError) || entry.is_symlink(entryError)) continue;
        if (kind == Leftover::WithoutOwner) {
            const auto written = entry.last_write_time(entryError);
            if (entryError || now - written < std::chrono::hours(1)) continue;
        }
        std::filesystem::remove(entry.path(), entryError);
    }
}

} // namespace folio
