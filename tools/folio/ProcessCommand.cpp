// folio process ID...: each project as queueing and then the worker would process it.
#include "Command.h"

#include "pipeline/Basename.h"
#include "pipeline/ProcessProject.h"
#include "settings/AppSettings.h"

#include <optional>

namespace foliocli {

namespace {

// Every argument must be a project id. The ids are all parsed before any project is touched, so
// one bad argument is a usage error and nothing is processed.
int RunProcess(Context& context, const std::vector<std::string>& args)
{
    if (args.empty()) return UsageError("process: нужен хотя бы один номер проекта");
    std::vector<long long> ids;
    for (const std::string& a : args) {
        long long id = 0;
        if (!ParseProjectId(a, id)) return UsageError("process: лишний или неверный аргумент " + a);
        ids.push_back(id);
    }

    // A project that fails sets kFailed for the whole run, but the loop still goes on to the
    // projects after it.
    int status = kDone;
    size_t n = 0;
    for (const long long id : ids) {
        ++n;
        // Used only by the catch below, because an exception can come before the table row, and
        // with it the project's name, is known.
        const std::string label = "проект " + std::to_string(id);
        const auto fail = [&](const std::string& who, const std::string& reason) {
            PrintError(who + ": " + reason);
            status = kFailed;
        };
        try {
            const std::optional<ProjectRow> row = FindProjectOrSay(context, id);
            if (!row) {
                status = kFailed;
                continue;
            }
            const std::string& folder = row->folder;
            const std::string who = ProjectLabel(id, row->name);
            // On a terminal this shows, for example, "[2/5] проект 3 (Name)" on standard error
            // before the work starts.
            Progress(context, "[" + std::to_string(n) + "/" + std::to_string(ids.size()) + "] " + who);

            // The base name must be settled in the project's settings before the worker runs. If
            // it cannot be, the project is reported and skipped.
            const folio::BasenameResult basename = folio::PrepareBasename(context.folders.db, folder, row->name);
            if (!basename.ok) {
                fail(who, basename.message);
                continue;
            }
            folio::WorkerProject project;
            project.projectId = id;
            project.projectFolder = folder;
            project.dbFolder = context.folders.db;
            project.pdbMaker = Read(context.settings, folio::appkeys::ConvertersPdbMaker);
            project.jobFolder = context.folders.jobs;
            project.programFolder = context.programFolder;
            project.buildZtxt = true;
            project.ztxtMaker = Read(context.settings, folio::appkeys::ConvertersZtxtMaker);
            project.ebooks = folio::ReadEbookSwitches(context.settings);
            project.maxSourceBytes = folio::MaxSourceBytes(context.settings);

            const folio::ProjectOutcome outcome = folio::ProcessProject(project);
            // Files already made are printed even when the project ends up not processed, so
            // scripts see everything written to disk.
            for (const std::string& file : outcome.made) PrintLine(file);
            if (outcome.status != folio::ProjectOutcome::Status::Processed) {
                fail(who, "не обработан: " + outcome.reason);
                continue;
            }
            // Each failure marks the run as failed. Notes are only printed and leave the status as
            // it is.
            for (const std::string& failure : outcome.failures) fail(who, failure);
            for (const std::string& note : outcome.notes) PrintError(who + ": " + note);
        } catch (const std::exception& e) {
            fail(label, Describe(e));
        }
    }
    return status;
}

} // namespace

// Registers the command under "process". It needs the program folder's settings file.
FOLIO_COMMAND({"process", "НОМЕР...",
               "обработать проекты, как фоновая очередь, каждый со своими параметрами: текст, PDB и ZIP, "
               "zTXT, если его просит проект, EPUB и FB2, если их просит [outputs] файла folioset.ini; "
               "печатает сделанные файлы",
               true, &RunProcess});

} // namespace foliocli
