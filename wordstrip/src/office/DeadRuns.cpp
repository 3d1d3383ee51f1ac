#include "DeadRuns.h"

#include "OfficeProcess.h"
#include "ProcFile.h"

#include <rtl/digest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace wordstrip::office {
namespace {

constexpr std::string_view kProfileStem = "wordstrip-office-";
constexpr std::string_view kPipeStem = "wordstrip_";
// Where the office's pipes are (its fixed folder, and the one it falls back to).
constexpr const char* kPipeFolders[] = {"/tmp", "/var/tmp"};

bool Gone(pid_t pid) { return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH; }

// The decimal number at the start of text, up to `end`; 0 when there is none.
pid_t LeadingPid(std::string_view text, char end)
{
    long long pid = 0;
    size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && pid < 100000000; ++i) pid = pid * 10 + (text[i] - '0');
    return i > 0 && i < text.size() && text[i] == end ? static_cast<pid_t>(pid) : 0;
}

// The owner of "wordstrip-office-PID-XXXXXX", or 0 for any other name.
pid_t ProfileOwner(std::string_view name)
{
    if (!name.starts_with(kProfileStem)) return 0;
    return LeadingPid(name.substr(kProfileStem.size()), '-');
}

// The office names its single-instance pipe after the MD5 of its profile's URL, taken as
// UTF-16 code units, in hexadecimal without leading zeros.
std::string SingleInstancePipe(const std::string& profileUrl)
{
    std::vector<unsigned char> units;
    for (unsigned char c : profileUrl) { // the URL is ASCII: FileUrl percent-encodes the rest
        units.push_back(c);
        units.push_back(0);
    }
    sal_uInt8 digest[RTL_DIGEST_LENGTH_MD5];
    if (rtl_digest_MD5(units.data(), static_cast<sal_uInt32>(units.size()), digest, sizeof digest) != rtl_Digest_E_None)
        return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : digest) {
        if (b >= 16) hex += kHex[b >> 4];
        hex += kHex[b & 15];
    }
    return "SingleOfficeIPC_" + hex;
}

// Processes still started with that profile (the office of a run whose reaper was killed too).
void KillOfficesUsing(const std::string& profileUrl)
{
    const std::string argument = "-env:UserInstallation=" + profileUrl;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        const pid_t pid = LeadingPid(name + "/", '/');
        if (pid <= 0) continue;
        const std::string cmdline = ReadProcFile(entry.path() / "cmdline");
        size_t start = 0;
        for (size_t end; (end = cmdline.find('\0', start)) != std::string::npos; start = end + 1)
            if (std::string_view(cmdline).substr(start, end - start) == argument) {
                ::kill(pid, SIGKILL);
                break;
            }
    }
}

std::string PipePrefix() { return "OSL_PIPE_" + std::to_string(::getuid()) + "_"; }

void RemovePipesOf(pid_t owner, const std::string& singleInstancePipe)
{
    const std::string prefix = PipePrefix();
    const std::string ownPipe = prefix + std::string(kPipeStem) + std::to_string(owner) + "_";
    std::error_code ec;
    for (const char* folder : kPipeFolders) {
        if (!singleInstancePipe.empty()) std::filesystem::remove(std::filesystem::path(folder) / (prefix + singleInstancePipe), ec);
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            const std::string name = entry.path().filename().string();
            std::error_code entryError;
            if (name.starts_with(ownPipe) && entry.is_socket(entryError)) std::filesystem::remove(entry.path(), entryError);
        }
    }
}

// The office's lock file and the run's own temporary names beside each output it wrote.
void RemoveScratchBesideOutputs(const std::string& profileDir, pid_t owner)
{
    std::ifstream in(OutputsFile(profileDir), std::ios::binary);
    const std::string ownTemporary = ".wordstrip-" + std::to_string(owner) + "-";
    for (std::string path; std::getline(in, path);) {
        if (path.empty()) continue;
        RemoveDeadRunsLockFile(path);
        const std::filesystem::path output(path);
        std::error_code ec;
        if (output.filename().string().starts_with(ownTemporary) && std::filesystem::is_regular_file(output, ec))
            std::filesystem::remove(output, ec);
    }
}

} // namespace

std::string OutputsFile(const std::string& profileDir) { return profileDir + "/outputs"; }

std::string ProfileNamePrefix() { return std::string(kProfileStem) + std::to_string(::getpid()) + "-"; }

void RemoveLeftoversOfDeadRuns(const std::string& tempRoot)
{
    std::error_code ec;
    // Pipes of runs that are gone, whether or not their profile is still there.
    const std::string ownPipes = PipePrefix() + std::string(kPipeStem);
    for (const char* folder : kPipeFolders)
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            const std::string name = entry.path().filename().string();
            if (!name.starts_with(ownPipes)) continue;
            const pid_t owner = LeadingPid(std::string_view(name).substr(ownPipes.size()), '_');
            std::error_code entryError;
            // A resident office's keeper links its private folder there (ResidentKeeper.cpp).
            if (owner > 0 && Gone(owner) && (entry.is_symlink(entryError) || entry.is_socket(entryError)))
                std::filesystem::remove(entry.path(), entryError);
        }
    for (const auto& entry : std::filesystem::directory_iterator(tempRoot, ec)) {
        const pid_t owner = ProfileOwner(entry.path().filename().native());
        std::error_code entryError;
        if (owner <= 0 || !Gone(owner) || entry.is_symlink(entryError) || !entry.is_directory(entryError)) continue;
        const std::string url = FileUrl(entry.path().string());
        KillOfficesUsing(url);
        RemovePipesOf(owner, SingleInstancePipe(url));
        RemoveScratchBesideOutputs(entry.path().string(), owner);
        std::filesystem::remove_all(entry.path(), entryError);
    }
}

void RemoveOfficePipes(const std::string& profileDir, const std::string& pipeName)
{
    std::error_code ec;
    for (const char* folder : kPipeFolders) {
        const std::filesystem::path dir(folder);
        if (!pipeName.empty()) std::filesystem::remove(dir / (PipePrefix() + pipeName), ec);
        if (!profileDir.empty()) std::filesystem::remove(dir / (PipePrefix() + SingleInstancePipe(FileUrl(profileDir))), ec);
    }
}

void RemoveDeadRunsLockFile(const std::string& path)
{
    const std::filesystem::path target(path);
    const std::filesystem::path lock = target.parent_path() / (".~lock." + target.filename().string() + "#");
    std::ifstream in(lock, std::ios::binary);
    if (!in) return;
    std::string text(512, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    in.close();
    // The entry names the profile of the office that wrote it.
    const size_t at = text.find(kProfileStem);
    if (at == std::string::npos) return;
    const pid_t owner = LeadingPid(std::string_view(text).substr(at + kProfileStem.size()), '-');
    if (owner <= 0 || !Gone(owner)) return;
    std::error_code ec;
    std::filesystem::remove(lock, ec);
}

} // namespace wordstrip::office
