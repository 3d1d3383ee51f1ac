// folio add NAME [--source FILE]: a new project, optionally with its source attached.
#include "Command.h"

#include "pipeline/AttachSource.h"
#include "pipeline/SourceFile.h"
#include "pipeline/WordConversion.h"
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
#include <cstdint>
#include <filesystem>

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
        folio::ReadSourcePreview(projectFolder + source, folio::Read(context.settings, folio::appkeys::OptionsReadLines),
                                 folio::MaxSourceBytes(context.settings));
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
            if (i + 1 >= args.size()) return UsageError("add: у --source нет значения");
            if (source) return UsageError("add: --source указан дважды");
            source = args[++i];
        } else if (args[i].starts_with("--source=")) {
            if (source) return UsageError("add: --source указан дважды");
            source = args[i].substr(9);
        } else if (args[i].starts_with("--") && args[i] != "--") {
            return UsageError("add: лишний или неверный аргумент " + args[i]);
        } else if (name) {
            return UsageError("add: имя проекта одно (имя с пробелами возьмите в кавычки): " + args[i]);
        } else {
            name = args[i];
        }
    }
    if (!name || name->empty()) return UsageError("add: нужно имя проекта");
    if (name->find_first_not_of(" \t") == std::string::npos) return UsageError("add: имя проекта пустое");
    if (source && source->empty()) return UsageError("add: у --source нет значения");
    // A source that cannot be attached makes no project, so that running the command again with
    // the right file does not leave a second project behind. What can be told from the file
    // alone is said at once (without opening it: a FIFO would wait for a writer).
    const std::uint64_t maxBytes = folio::MaxSourceBytes(context.settings);
    if (source) {
        const bool document = folio::IsWordDocumentName(std::filesystem::path(*source).filename().string());
        const std::string problem = folio::SourceFileProblem(*source, document ? UINT64_MAX : maxBytes);
        if (!problem.empty()) {
            PrintError("проект не добавлен: " + problem);
            return kFailed;
        }
    }

    const long long id = folio::AddProjectRecord(context.folders, context.settings, FromConsole(*name));
    if (!source) {
        PrintLine(std::to_string(id));
        return kDone;
    }

    const std::string projectFolder = folio::GetProjectFolder(context.folders, id);
    if (projectFolder.empty()) {
        PrintError("проект " + std::to_string(id) + " добавлен, но его строки нет в projects.tbl; источник не "
                   "прикреплён");
        return kFailed;
    }
    Progress(context, "проект " + std::to_string(id) + ": прикрепляется " + *source);
    const folio::AttachResult attached =
        folio::AttachSource(context.programFolder, context.folders.source, projectFolder, *source, {}, maxBytes);
    if (!attached.ok) {
        // Nothing of the source is in the project folder: the project goes as it came.
        if (const auto folder = folio::DeleteProjectRecord(context.folders, id)) folio::RemoveProjectFiles(*folder);
        PrintError("проект не добавлен: " + attached.message);
        return kFailed;
    }
    PrintLine(std::to_string(id));
    folio::TestSourceEncoding(context.settings, projectFolder);
    ChooseAuthorsAndTitle(context, projectFolder, FromConsole(*name));
    return kDone;
}

} // namespace

FOLIO_COMMAND({"add", "ИМЯ [--source ФАЙЛ]",
               "добавить проект и напечатать его номер; --source прикрепляет ФАЙЛ, как страница «Файлы» "
               "(документ Word — через wordstrip; файл не из папки исходников копируется)",
               true, &RunAdd});

} // namespace foliocli
