// folio add NAME [--source FILE]: a new project, optionally with its source attached.
#include "Command.h"

#include "pipeline/AttachSource.h"
#include "pipeline/SourceEncoding.h"
#include "project/Projects.h"
#include "metadata/Aliases.h"
#include "metadata/ProjectChoice.h"
#include "metadata/Title.h"
#include "settings/AppSettings.h"
#include "settings/Folders.h"
#include "settings/IniFile.h"
#include "text/Cp866.h"
#include "text/ListOrder.h"
#include "text/TextLines.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <optional>

namespace foliocli {

namespace {

// As the files page does once a source is attached: the authors whose aliases occur in the
// lines the viewer would show become the project's authors (in the author list's order), and
// the PDB title is built from the name template.
void ChooseAuthorsAndTitle(Context& context, const std::string& projectFolder, const std::string& projectName)
{
    folio::IniFile config(projectFolder + std::string(folio::projectkeys::ConfigFileName));
    const std::string source = folio::Read(config, folio::projectkeys::Source);
    folio::SourcePreview preview =
        folio::ReadSourcePreview(projectFolder + source, folio::Read(context.settings, folio::appkeys::OptionsReadLines));
    if (!preview.wasUtf8 && config.ReadBool(folio::projectkeys::Options, "RecodeCB", false))
        for (std::string& line : preview.lines) folio::Cp866ToCp1251InPlace(line);

    std::vector<std::string> authors =
        folio::AuthorsNamedInText(context.folders.db, folio::JoinTextLines(preview.lines));
    std::sort(authors.begin(), authors.end(), folio::ListLess);
    authors.erase(std::unique(authors.begin(), authors.end()), authors.end());
    const std::vector<std::string> chosen = folio::SaveChoice(config, context.folders.db, folio::choicelists::Authors, authors);

    const std::optional<std::string> first = chosen.empty() ? std::nullopt : std::optional(chosen.front());
    const std::string nameTemplate = folio::Read(context.settings, folio::appkeys::OptionsNameTemplate);
    folio::Write(config, folio::projectkeys::Title, folio::BuildTitle(nameTemplate, first, projectName));
}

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
    if (name->find_first_not_of(" \t") == std::string::npos) return UsageError("the project's name is blank");
    if (source && source->empty()) return UsageError("--source needs a file");
    // A source that cannot be attached is said before a project is made for it, so that running
    // the command again with the right file does not leave a second project behind.
    if (source && !std::ifstream(*source, std::ios::binary)) {
        PrintError("cannot read the source " + *source + ": " + std::strerror(errno) + "; no project added");
        return kFailed;
    }
    if (source && std::filesystem::is_directory(*source)) {
        PrintError("the source " + *source + " is a folder; no project added");
        return kFailed;
    }

    const long long id = folio::AddProjectRecord(context.folders, context.settings, FromConsole(*name));
    PrintLine(std::to_string(id));
    if (!source) return kDone;

    const std::string projectFolder = folio::GetProjectFolder(context.folders, id);
    if (projectFolder.empty()) {
        PrintError("project " + std::to_string(id) + " was added, but its row is not found in projects.tbl; "
                   "the source is not attached");
        return kFailed;
    }
    Progress(context, "folio: project " + std::to_string(id) + ": attaching " + *source);
    const folio::AttachResult attached =
        folio::AttachSource(context.programFolder, context.folders.source, projectFolder, *source);
    if (!attached.ok) {
        PrintError("project " + std::to_string(id) + ": " + attached.message);
        return kFailed;
    }
    folio::TestSourceEncoding(context.settings, projectFolder);
    ChooseAuthorsAndTitle(context, projectFolder, FromConsole(*name));
    return kDone;
}

} // namespace

FOLIO_COMMAND({"add", "NAME [--source FILE]",
               "add a project and print its id; --source attaches FILE as the files page does (a Word "
               "document through wordstrip; a file from outside the source folder is copied)",
               true, &RunAdd});

} // namespace foliocli
