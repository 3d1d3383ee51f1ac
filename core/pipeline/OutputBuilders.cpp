/*
 * Runs the PDB and zTXT converters as child processes and writes the ZIP archive, then records
 * each success as a true flag under [options] in the project's config. ConverterRun starts a
 * converter in its constructor and judges it in Finish. It compares the output file's stamp before
 * and after, so a file left from an earlier run does not count as made. BuildPdb, BuildZtxt and
 * BuildZip each make one output. BuildOutputs starts both converters first, writes the archive
 * while they run, then collects results and flags in PDB, ZIP, zTXT order.
 */
#include "pipeline/OutputBuilders.h"

#include "io/Error.h"
#include "pipeline/ConverterCommand.h"
#include "pipeline/WindowsCommandLine.h"
#include "pipeline/ZipArchive.h"
#include "settings/AppSettings.h"
#include "settings/IniFile.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <sys/stat.h>

namespace folio {

namespace {

// The output counts as new when any of these fields differs from the stamp taken before the
// converter started.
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
    // A missing path, or anything that is not a regular file, gives no stamp, so a folder with the
    // output's name is never taken for the output.
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

void SetFlag(const OutputTarget& target, std::string_view flag)
{
    // Each flag write opens the config anew and sets only that key to true. Nothing here clears a
    // flag.
    IniFile config(target.projectFolder + std::string(projectkeys::ConfigFileName));
    config.WriteBool(projectkeys::Options, flag, true);
}

// A converter from its start to its result; the flag is set by Finish.
class ConverterRun {
public:
    ConverterRun(const OutputTarget& target, std::string_view command, std::vector<std::string> args,
                 const std::string& output, std::string_view flag, std::string_view kind)
        : target_(target), command_(command), output_(output), flag_(flag), kind_(kind)
    {
        result_.file = output;
        // A command that splits into nothing gives NoConverter before any folder is made or
        // anything is spawned. child_ stays null, and Finish returns this result.
        if (SplitWindowsCommandLine(command).empty()) {
            result_.status = BuildResult::Status::NoConverter;
            result_.message = kNoConverterMessage;
            return;
        }
        // Only the program entry is resolved. The appended paths and title stay exactly as given.
        // program_ keeps the resolved path for the not-started detail.
        args[0] = ResolveProgram(args[0], target.programFolder);
        program_ = args[0];
        std::error_code ec;
        // Errors are ignored here. A folder that cannot be made shows up later as a failed
        // converter or a missing output.
        std::filesystem::create_directories(std::filesystem::path(output).parent_path(), ec);
        // The stamp is taken before the spawn, so anything the converter writes comes after it.
        before_ = Stamp(output);
        child_ = std::make_unique<RunningChild>(args);
    }

    BuildResult Finish(const ChildWait& wait)
    {
        if (!child_) return result_;
        const ChildOutcome outcome = child_->Wait(wait);
        // Wait has already cleared the child's pid, so this reset ends nothing.
        child_.reset();
        const std::string who = "Конвертер " + std::string(kind_) + " (" + std::string(command_) + ")";
        if (outcome.kind == ChildOutcome::Kind::NotStarted) {
            result_.status = BuildResult::Status::NotStarted;
            result_.message = kNotStartedMessage;
            result_.detail = who + ": " + DescribeChildOutcome(outcome, wait.bound) + " (" + program_ + ")";
            return result_;
        }
        const std::optional<FileStamp> after = Stamp(output_);
        // The status stays Failed, the BuildResult default, for a non-zero exit, a signal, a
        // timeout or a stop.
        if (!outcome.Succeeded()) {
            result_.message = who + " " + DescribeChildOutcome(outcome, wait.bound) + "; файл " + output_ + " не создан.";
            return result_;
        }
        // Example: exit 0 with an output whose device, inode, size and mtime all match the earlier
        // stamp is "not created". So is exit 0 with no regular file at all.
        if (!after || (before_ && *before_ == *after)) {
            result_.message = who + " не создал файл " + output_ + ".";
            return result_;
        }
        SetFlag(target_, flag_);
        result_.status = BuildResult::Status::Built;
        return result_;
    }

private:
    // A reference and views: the OutputTarget and the command string must outlive the run. In the
    // builders below the run is a temporary inside the call. flag_ and kind_ come from literals.
    const OutputTarget& target_;
    std::string_view command_;
    std::string output_;
    std::string_view flag_, kind_;
    std::string program_;
    std::optional<FileStamp> before_;
    std::unique_ptr<RunningChild> child_;
    BuildResult result_;
};

std::optional<BuildResult> NoBasename(const OutputTarget& target, std::string_view command, const std::string& file)
{
    // A missing basename is reported only when there is a converter to run. With an empty command,
    // ConverterRun reports NoConverter instead.
    if (target.basename.empty() && !SplitWindowsCommandLine(command).empty())
        return BuildResult{BuildResult::Status::NoBasename, file, std::string(kNoBasenameMessage), {}};
    return std::nullopt;
}

std::unique_ptr<ConverterRun> StartPdb(const OutputTarget& target, std::string_view pdbMaker, const std::string& title)
{
    return std::make_unique<ConverterRun>(target, pdbMaker,
                                          PdbConverterArguments(pdbMaker, target.TextFile(), target.PdbFile(), title),
                                          target.PdbFile(), "SCreatePDBCB", "PDB");
}

std::unique_ptr<ConverterRun> StartZtxt(const OutputTarget& target, std::string_view ztxtMaker,
                                        const std::string& title)
{
    return std::make_unique<ConverterRun>(target, ztxtMaker,
                                          ZtxtConverterArguments(ztxtMaker, target.ZtxtFile(), title, target.TextFile()),
                                          target.ZtxtFile(), "SCreateWSLCB", "zTXT");
}

// The archive without its flag.
BuildResult WriteZip(const OutputTarget& target)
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
        // The entry is the bare "<basename>.txt" with no folders. An Error from the archive
        // becomes the message, and the status stays Failed.
        AddFileToZip(target.ZipFile(), target.TextFile(), target.basename + ".txt");
    } catch (const Error& e) {
        result.message = e.what();
        return result;
    }
    result.status = BuildResult::Status::Built;
    return result;
}

} // namespace

BuildResult BuildPdb(const OutputTarget& target, std::string_view pdbMaker, const std::string& title,
                     const ChildWait& wait)
{
    if (auto r = NoBasename(target, pdbMaker, target.PdbFile())) return *r;
    // The run is a temporary that lives until the end of this statement, after Finish has waited.
    return StartPdb(target, pdbMaker, title)->Finish(wait);
}

BuildResult BuildZtxt(const OutputTarget& target, std::string_view ztxtMaker, const std::string& title,
                      const ChildWait& wait)
{
    if (auto r = NoBasename(target, ztxtMaker, target.ZtxtFile())) return *r;
    return StartZtxt(target, ztxtMaker, title)->Finish(wait);
}

BuildResult BuildZip(const OutputTarget& target)
{
    BuildResult result = WriteZip(target);
    if (result.Built()) SetFlag(target, "SCreateZIPCB");
    return result;
}

std::vector<BuildResult> BuildOutputs(const OutputTarget& target, const OutputRequest& request, const ChildWait& wait)
{
    // The converters are processes of their own: they run while the archive is compressed.
    std::optional<BuildResult> pdb, ztxt;
    std::unique_ptr<ConverterRun> pdbRun, ztxtRun;
    // The assignment in the condition keeps a NoBasename result in pdb. In that case no converter
    // is started, and that result is reported later in its place.
    if (request.pdb && !(pdb = NoBasename(target, request.pdbMaker, target.PdbFile())))
        pdbRun = StartPdb(target, request.pdbMaker, request.title);
    if (request.ztxt && !(ztxt = NoBasename(target, request.ztxtMaker, target.ZtxtFile())))
        ztxtRun = StartZtxt(target, request.ztxtMaker, request.title);
    std::optional<BuildResult> zip;
    // The archive is written on this thread while the converters run.
    if (request.zip) zip = WriteZip(target);

    // Then the results and flags in the order PDB, ZIP, zTXT.
    std::vector<BuildResult> results;
    // Each Finish uses the same wait, but each bound counts from that converter's own start.
    // zTXT's time therefore also covers the archive and the PDB wait.
    if (pdbRun) pdb = pdbRun->Finish(wait);
    if (pdb) results.push_back(*pdb);
    if (zip) {
        // The ZIP flag is written after PDB's Finish, so the flags go in the order PDB, ZIP, zTXT.
        if (zip->Built()) SetFlag(target, "SCreateZIPCB");
        results.push_back(*zip);
    }
    if (ztxtRun) ztxt = ztxtRun->Finish(wait);
    if (ztxt) results.push_back(*ztxt);
    return results;
}

} // namespace folio
