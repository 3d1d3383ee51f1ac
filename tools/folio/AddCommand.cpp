// folio add NAME [--source FILE]: a new project, optionally with its source attached.
#include "Command.h"

#include "pipeline/AttachSource.h"
#include "pipeline/SourceEncoding.h"
#include "project/Projects.h"
#include "settings/Folders.h"

#include <optional>

namespace foliocli {

namespace {

int RunAdd(Context& context, const std::vector<std::string>& args)
{
    std::optional<std::string> name, source;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--source") {
            if (i + 1 >= args.size()) return UsageError("--source needs a file");
            if (source) return UsageError("--source given twice");
            source = args[++i];
        } else if (args[i].starts_with("--source=")) {
            if (source) return UsageError("--source given twice");
            source = args[i].substr(9);
        } else if (args[i].starts_with("--") && args[i] != "--") {
            return UsageError("add: unknown option " + args[i]);
        } else if (name) {
            return UsageError("add takes one project name (quote a name with blanks)");
        } else {
            name = args[i];
        }
    }
    if (!name || name->empty()) return UsageError("add needs the project's name");
    if (source && source->empty()) return UsageError("--source needs a file");

    const long long id = folio::AddProjectRecord(context.folders, context.settings, FromConsole(*name));
    PrintLine(std::to_string(id));
    if (!source) return kDone;

    const std::string projectFolder = folio::GetProjectFolder(context.folders, id);
    Progress(context, "folio: project " + std::to_string(id) + ": attaching " + *source);
    const folio::AttachResult attached =
        folio::AttachSource(context.programFolder, context.folders.source, projectFolder, *source);
    if (!attached.ok) {
        PrintError("project " + std::to_string(id) + ": " + attached.message);
        return kFailed;
    }
    folio::TestSourceEncoding(context.settings, projectFolder);
    return kDone;
}

} // namespace

FOLIO_COMMAND({"add", "NAME [--source FILE]",
               "add a project and print its id; --source attaches FILE as the files page does (a Word "
               "document through wordstrip; a file from outside the source folder is copied)",
               true, &RunAdd});

} // namespace foliocli
