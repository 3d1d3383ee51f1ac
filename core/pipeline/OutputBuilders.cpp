#include "pipeline/OutputBuilders.h"

#include "io/Error.h"
#include "pipeline/ConverterCommand.h"
#include "pipeline/ZipArchive.h"
#include "settings/AppSettings.h"
#include "settings/IniFile.h"

#include <filesystem>
#include <optional>
#include <sys/stat.h>

namespace folio {

namespace {

struct FileStamp {
    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified;
    bool operator==(const FileStamp& o) const
    {
        return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec;
    }
};

std::optional<FileStamp> Stamp(const std::string& file)
{
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

void SetFlag(const OutputTarget& target, std::string_view flag)
{
    IniFile config(target.projectFolder + std::string(projectkeys::ConfigFileName));
    config.WriteBool(projectkeys::Options, flag, true);
}

BuildResult RunConverter(const OutputTarget& target, std::string_view command, std::vector<std::string> args,
                         const std::string& output, std::string_view flag, std::string_view kind,
                         const ChildWait& wait)
{
    BuildResult result;
    result.file = output;
    if (args.empty()) {
        result.status = BuildResult::Status::NoConverter;
        result.message = kNoConverterMessage;
        return result;
    }
    args[0] = ResolveProgram(args[0], target.programFolder);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(output).parent_path(), ec);

    const std::optional<FileStamp> before = Stamp(output);
    const ChildOutcome outcome = RunChildProcess(args, wait);
    const std::string who = "Конвертер " + std::string(kind) + " (" + std::string(command) + ")";
    if (outcome.kind == ChildOutcome::Kind::NotStarted) {
        result.status = BuildResult::Status::NotStarted;
        result.message = kNotStartedMessage;
        result.detail = who + ": " + DescribeChildOutcome(outcome, wait.bound) + " (" + args[0] + ")";
        return result;
    }
    const std::optional<FileStamp> after = Stamp(output);
    if (!outcome.Succeeded()) {
        result.message = who + " " + DescribeChildOutcome(outcome, wait.bound) + "; файл " + output + " не создан.";
        return result;
    }
    if (!after || (before && *before == *after)) {
        result.message = who + " не создал файл " + output + ".";
        return result;
    }
    SetFlag(target, flag);
    result.status = BuildResult::Status::Built;
    return result;
}

} // namespace

BuildResult BuildPdb(const OutputTarget& target, std::string_view pdbMaker, const std::string& title,
                     const ChildWait& wait)
{
    if (target.basename.empty() && !pdbMaker.empty())
        return {BuildResult::Status::NoBasename, target.PdbFile(), std::string(kNoBasenameMessage), {}};
    return RunConverter(target, pdbMaker, PdbConverterArguments(pdbMaker, target.TextFile(), target.PdbFile(), title),
                        target.PdbFile(), "SCreatePDBCB", "PDB", wait);
}

BuildResult BuildZtxt(const OutputTarget& target, std::string_view ztxtMaker, const std::string& title,
                      const ChildWait& wait)
{
    if (target.basename.empty() && !ztxtMaker.empty())
        return {BuildResult::Status::NoBasename, target.ZtxtFile(), std::string(kNoBasenameMessage), {}};
    return RunConverter(target, ztxtMaker,
                        ZtxtConverterArguments(ztxtMaker, target.ZtxtFile(), title, target.TextFile()),
                        target.ZtxtFile(), "SCreateWSLCB", "zTXT", wait);
}

BuildResult BuildZip(const OutputTarget& target)
{
    BuildResult result;
    result.file = target.ZipFile();
    if (target.basename.empty()) {
        result.status = BuildResult::Status::NoBasename;
        result.message = kNoBasenameMessage;
        return result;
    }
    try {
        std::error_code ec;
        std::filesystem::create_directories(target.jobFolder, ec);
        AddFileToZip(target.ZipFile(), target.TextFile(), target.basename + ".txt");
    } catch (const Error& e) {
        result.message = e.what();
        return result;
    }
    SetFlag(target, "SCreateZIPCB");
    result.status = BuildResult::Status::Built;
    return result;
}

} // namespace folio
