/*
 * Processes one project. It reads the stored options and the source name from "project.cfg" and
 * streams the source through WriteProcessedText into <basename>.txt. It then sets ProcessCB and
 * builds the requested outputs and ebooks, collecting made files and failure messages in a
 * ProjectOutcome. A missing or unreadable source comes back as NoSource. A missing basename, and
 * write errors not caused by reading the source, are thrown to the caller.
 */
#include "pipeline/ProcessProject.h"

#include "io/Error.h"
#include "pipeline/OutputBuilders.h"
#include "pipeline/ProcessingOptions.h"
#include "pipeline/TextPipeline.h"
#include "settings/AppSettings.h"
#include "settings/IniFile.h"

#include <optional>

namespace folio {

namespace {
void RecordEbooks(ProjectOutcome& outcome, const EbookBuilds& builds)
{
    for (const BuildResult& r : builds.results) {
        if (r.Built()) outcome.made.push_back(r.file);
        else outcome.failures.push_back(r.FullMessage());
    }
    if (!builds.note.empty()) outcome.notes.push_back(builds.note);
}
} // namespace

ProjectOutcome ProcessProject(const WorkerProject& project, const ChildWait& converterWait)
{
    ProjectOutcome outcome;
    // Only the reason is set here; status keeps its default.
    if (project.projectFolder.empty()) {
        outcome.reason = kProjectGoneReason;
        return outcome;
    }
    IniFile config(project.projectFolder + std::string(projectkeys::ConfigFileName));
    const ProcessingOptions options = ProcessingOptions::ReadStored(config);
    const std::string source = Read(config, projectkeys::Source);

    std::optional<SourceStream> text;
    try {
        // An empty source name is turned into an Error, so it takes the same NoSource path as a
        // source that SourceStream refuses.
        if (source.empty()) throw Error("не задан файл-источник");
        text.emplace(project.projectFolder + source, project.maxSourceBytes);
    } catch (const Error& e) {
        outcome.status = ProjectOutcome::Status::NoSource;
        outcome.reason = e.what();
        return outcome;
    }

    OutputTarget target{project.projectFolder, project.jobFolder, project.programFolder,
                        Read(config, projectkeys::BaseName)};
    // The basename is checked only after the source opened, so a project with neither reports
    // NoSource rather than throwing.
    if (target.basename.empty()) throw Error(std::string(kNoBasenameMessage));
    try {
        WriteProcessedText(*text, options, project.projectFolder, project.dbFolder, target.TextFile());
    } catch (const Error& e) {
        // Only an error raised by reading the source becomes NoSource; any other error escapes to
        // the caller.
        if (!text->ReadFailed()) throw;
        outcome.status = ProjectOutcome::Status::NoSource; // nothing was written
        outcome.reason = e.what();
        return outcome;
    }
    // The source stream is destroyed before the converters and the archive run.
    text.reset();
    config.WriteBool(projectkeys::Options, "ProcessCB", true);
    outcome.status = ProjectOutcome::Status::Processed;
    outcome.made.push_back(target.TextFile());

    const std::string title = Read(config, projectkeys::Title);
    // The lambda appends the file on success and the full message on failure, in the order
    // BuildOutputs returns.
    const auto record = [&](const BuildResult& r) {
        if (r.Built()) outcome.made.push_back(r.file);
        else outcome.failures.push_back(r.FullMessage());
    };
    OutputRequest request;
    request.pdb = options.CreatePDBCB;
    request.zip = options.CreateZIPCB;
    // zTXT is built only when both the worker's buildZtxt and the project's stored option allow
    // it.
    request.ztxt = project.buildZtxt && options.CreateWSLCB;
    request.pdbMaker = project.pdbMaker;
    request.ztxtMaker = project.ztxtMaker;
    request.title = title;
    for (const BuildResult& r : BuildOutputs(target, request, converterWait)) record(r);
    // Ebooks come after the other outputs and add their note, when there is one, to outcome.notes.
    if (project.ebooks.Any())
        RecordEbooks(outcome, BuildEbooks(target, project.ebooks, project.dbFolder,
                                          ProjectNameForBook(project.dbFolder, project.projectId)));
    return outcome;
}

} // namespace folio
