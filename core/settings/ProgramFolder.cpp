/*
 * Decides which folder the programs work in, fills a per-user folder from an installed template
 * without overwriting anything, and finds the companion programs they start. ResolveProgramFolder
 * tries the command-line folder, then the executable's folder holding the settings file, then the
 * user data folder. It calls CompleteFromTemplate only in that last case. CompleteFromTemplate
 * copies each file through a temporary name and a hard link and records what it copied in a list
 * file, so files the editor later removes are not copied again. The installed programs folder is
 * one process-wide value, replaced by each SetInstalledProgramsFolder call.
 */
#include "settings/ProgramFolder.h"

#include "io/Error.h"
#include "io/FileIO.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace folio {

namespace {

std::string Describe(const std::error_code& ec) { return DescribeErrno(ec.value()); }

bool IsExecutableFile(const fs::path& p)
{
    std::error_code ec;
    // Both tests must pass: a directory with execute permission is not a program.
    return fs::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

std::set<std::string> ReadTemplateList(const fs::path& listFile)
{
    std::set<std::string> names;
    const std::optional<std::string> text = ReadFileIfExists(listFile);
    if (!text) return names;
    std::size_t start = 0;
    while (start < text->size()) {
        std::size_t end = text->find('\n', start);
        if (end == std::string::npos) end = text->size();
        // Blank lines are skipped; names are compared as whole lines, with any CR left in place.
        if (end > start) names.insert(text->substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// Copies beside the target and links it in under its name: the file appears whole, and one
// that appeared meanwhile is kept. Returns false when the target already existed.
bool CopyWithoutReplacing(const fs::path& from, const fs::path& to)
{
    const fs::path part = to.string() + ".copying";
    std::error_code ec;
    // copy_file without options fails when the temporary name exists, so a leftover from an
    // interrupted start is removed first.
    fs::remove(part, ec);
    if (!fs::copy_file(from, part, ec))
        throw Error("Не удалось скопировать " + from.string() + " в " + part.string() + ": " + Describe(ec));
    // The template is installed read-only; the editor's copy is his to change. The settings
    // file holds the FTP password: only its owner reads it.
    if (to.filename() == SettingsFileName)
        fs::permissions(part, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
    else
        fs::permissions(part, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
    std::error_code linkError;
    // A hard link fails rather than replacing an existing name, which is what makes the copy never
    // overwrite a file that appeared meanwhile.
    fs::create_hard_link(part, to, linkError);
    // The temporary name goes whether or not the link succeeded; a linked copy lives on under the
    // target's name.
    fs::remove(part, ec);
    if (linkError == std::errc::file_exists) return false;
    if (linkError) throw Error("Не удалось создать " + to.string() + ": " + Describe(linkError));
    return true;
}

} // namespace

std::string ProgramFolder::Path() const
{
    std::string p = folder.string();
    // "/a" becomes "/a/", and an empty folder becomes "/".
    if (p.empty() || p.back() != '/') p += '/';
    return p;
}

fs::path UserProgramFolder(std::string_view xdgDataHome, std::string_view home)
{
    // A relative $XDG_DATA_HOME is invalid and ignored, as the base-directory rules say.
    if (!xdgDataHome.empty() && xdgDataHome.front() == '/') return fs::path(xdgDataHome) / "folioset";
    if (!home.empty()) return fs::path(home) / ".local" / "share" / "folioset";
    return {};
}

fs::path InstalledTemplateFolder(const fs::path& executable)
{
    // "/usr/bin/folio" gives "/usr/share/folioset".
    return (executable.parent_path() / ".." / "share" / "folioset").lexically_normal();
}

std::vector<std::string> CompleteFromTemplate(const fs::path& templateFolder, const fs::path& folder)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) throw Error("Не удалось создать папку " + folder.string() + ": " + Describe(ec));

    const fs::path listFile = folder / TemplateListName;
    const std::set<std::string> copiedBefore = ReadTemplateList(listFile);

    std::vector<fs::path> entries;
    for (fs::recursive_directory_iterator it(templateFolder, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(it->path());
    if (ec) throw Error("Не удалось прочитать шаблон " + templateFolder.string() + ": " + Describe(ec));
    // Sorting puts each folder before its contents and makes the order of the list file stable.
    std::sort(entries.begin(), entries.end());

    std::vector<std::string> added;
    std::vector<std::string> listed;
    for (const fs::path& from : entries) {
        const fs::path rel = from.lexically_relative(templateFolder);
        const fs::path to = folder / rel;
        if (fs::is_directory(from, ec)) {
            fs::create_directories(to, ec);
            if (ec) throw Error("Не удалось создать папку " + to.string() + ": " + Describe(ec));
            continue;
        }
        // ".keep" files only keep empty template folders present and are never copied.
        if (!fs::is_regular_file(from, ec) || rel.filename() == ".keep") continue;
        // A file listed before is skipped even when the editor has since deleted it.
        if (copiedBefore.count(rel.string())) continue;
        listed.push_back(rel.string());
        // A file the editor already has is listed without being copied, so removing it later does
        // not bring the template's copy back.
        if (fs::exists(fs::symlink_status(to, ec))) continue; // the editor's own file
        if (CopyWithoutReplacing(from, to)) added.push_back(rel.string());
    }

    // The list is rewritten only when new names were added, appending to what it held.
    if (!listed.empty()) {
        std::string text = ReadFileIfExists(listFile).value_or("");
        for (const std::string& name : listed) text += name + "\n";
        WriteFileAtomic(listFile, text);
    }
    return added;
}

ProgramFolder ResolveProgramFolder(const ProgramFolderInputs& inputs)
{
    ProgramFolder result;
    std::error_code ec;

    if (inputs.commandLineFolder) {
        result.kind = ProgramFolderKind::CommandLine;
        result.folder = fs::absolute(*inputs.commandLineFolder, ec).lexically_normal();
        // The folder must exist already; it is never created from the command line.
        if (!fs::is_directory(result.folder, ec))
            throw Error("Папка программы " + inputs.commandLineFolder->string() + " не существует");
        return result;
    }

    const fs::path executableFolder = inputs.executable.parent_path();
    // An empty executable path, as when /proc/self/exe cannot be read, skips this step.
    if (!executableFolder.empty() && fs::is_regular_file(executableFolder / SettingsFileName, ec)) {
        result.kind = ProgramFolderKind::BesideExecutable;
        result.folder = fs::absolute(executableFolder, ec).lexically_normal();
        return result;
    }

    result.kind = ProgramFolderKind::UserData;
    result.folder = UserProgramFolder(inputs.xdgDataHome, inputs.home);
    if (result.folder.empty())
        throw Error("Не найдена папка программы: не заданы ни HOME, ни XDG_DATA_HOME (или укажите --program-folder)");
    const fs::path templateFolder = InstalledTemplateFolder(inputs.executable);
    // Without a template, the user folder serves only if it already holds a settings file.
    if (fs::is_directory(templateFolder, ec)) {
        result.added = CompleteFromTemplate(templateFolder, result.folder);
    } else if (!fs::is_regular_file(result.folder / SettingsFileName, ec)) {
        throw Error("Не найдена папка программы: нет ни " + (executableFolder / SettingsFileName).string() +
                    ", ни шаблона " + templateFolder.string() + " (или укажите --program-folder)");
    }
    return result;
}

fs::path RunningExecutable()
{
    std::error_code ec;
    // Linux-specific; on failure the error code is ignored and an empty path is returned.
    return fs::read_symlink("/proc/self/exe", ec);
}

namespace {
fs::path& InstalledProgramsFolderStore()
{
    static fs::path folder;
    return folder;
}
} // namespace

void SetInstalledProgramsFolder(fs::path folder) { InstalledProgramsFolderStore() = std::move(folder); }

const fs::path& InstalledProgramsFolder() { return InstalledProgramsFolderStore(); }

ProgramFolderInputs CurrentProgramFolderInputs(std::optional<fs::path> commandLineFolder, fs::path executable)
{
    ProgramFolderInputs inputs;
    inputs.commandLineFolder = std::move(commandLineFolder);
    inputs.executable = executable.empty() ? RunningExecutable() : std::move(executable);
    if (const char* v = std::getenv("XDG_DATA_HOME")) inputs.xdgDataHome = v;
    if (const char* v = std::getenv("HOME")) inputs.home = v;
    return inputs;
}

std::optional<fs::path> TakeProgramFolderOption(std::vector<std::string>& arguments)
{
    const std::string withValue = std::string(ProgramFolderOption) + "=";
    // Index 0 is the program's name, and "--" ends option scanning, so a later "--program-folder"
    // is left as an ordinary argument.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == "--") break;
        if (arguments[i] == ProgramFolderOption) {
            if (i + 1 >= arguments.size() || arguments[i + 1].empty())
                throw Error(std::string(ProgramFolderOption) + ": укажите папку");
            fs::path folder = arguments[i + 1];
            // Both the option and its value are removed, so the remaining arguments read as if it
            // had never been given.
            arguments.erase(arguments.begin() + static_cast<std::ptrdiff_t>(i),
                            arguments.begin() + static_cast<std::ptrdiff_t>(i + 2));
            return folder;
        }
        if (arguments[i].rfind(withValue, 0) == 0) {
            fs::path folder = arguments[i].substr(withValue.size());
            if (folder.empty()) throw Error(std::string(ProgramFolderOption) + ": укажите папку");
            arguments.erase(arguments.begin() + static_cast<std::ptrdiff_t>(i));
            return folder;
        }
    }
    return std::nullopt;
}

fs::path FindCompanionProgram(std::string_view name, const std::vector<fs::path>& folders, std::string_view pathVariable)
{
    if (name.empty()) return {};
    // A name with "/" is tested as given, relative to the current folder if not absolute, and
    // folders and PATH are not searched.
    if (name.find('/') != std::string_view::npos) return IsExecutableFile(fs::path(name)) ? fs::path(name) : fs::path();
    for (const fs::path& folder : folders)
        if (!folder.empty() && IsExecutableFile(folder / name)) return folder / name;
    std::size_t start = 0;
    // The test is "<=" so the entry after the last ':' is checked too; "/usr/bin:" yields
    // "/usr/bin" and then an empty entry that is skipped.
    while (start <= pathVariable.size()) {
        std::size_t end = pathVariable.find(':', start);
        if (end == std::string_view::npos) end = pathVariable.size();
        // An empty entry is the current folder, which a program run from a desktop menu must
        // not depend on: skipped.
        const std::string_view folder = pathVariable.substr(start, end - start);
        if (!folder.empty() && IsExecutableFile(fs::path(folder) / name)) return fs::path(folder) / name;
        start = end + 1;
    }
    return {};
}

} // namespace folio
