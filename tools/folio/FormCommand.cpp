// folio form ID [--close]: the site's book form filled for a project, as "Добавить проект на
// сайт" builds it; prints the page's path.
#include "Command.h"

#include "metadata/BookTexts.h"
#include "settings/AppSettings.h"
#include "webform/WebForm.h"

namespace foliocli {

namespace {

int RunForm(Context& context, const std::vector<std::string>& args)
{
    long long id = 0;
    bool close = false;
    if (const int usage = ParseIdAndSwitch("form", args, "--close", id, close); usage != kDone) return usage;
    const std::optional<ProjectRow> row = FindProjectOrSay(context, id);
    if (!row) return kFailed;
    const std::string who = ProjectLabel(id, row->name) + ": ";
    const folio::IniFile config(row->folder + std::string(folio::projectkeys::ConfigFileName));
    const auto flag = [&](std::string_view box) { return config.ReadBool(folio::projectkeys::Options, box, false); };
    // The same checks as the window's button: every output built and gone to the site.
    if (const auto waiting = folio::CheckOutputsSent(flag("SCreateZIPCB"), flag("SCreatePDBCB"), flag("SImageSetCB"),
                                                     context.folders.jobs, folio::Read(config, folio::projectkeys::BaseName))) {
        PrintError(who + *waiting);
        return kFailed;
    }
    folio::WebFormInputs inputs;
    inputs.title = row->name;
    inputs.description = folio::ReadProjectText(row->folder + std::string(folio::kDescriptionFile));
    inputs.citate = folio::ReadProjectText(row->folder + std::string(folio::kCitationFile));
    inputs.story = flag("StoryCB");
    const folio::WebFormPage page = folio::BuildWebFormPage(context.folders, context.settings, row->folder, inputs);
    if (page.file.empty()) {
        PrintError(who + page.message);
        return kFailed;
    }
    PrintLine(page.file.string());
    if (close) folio::MarkProjectClosed(context.folders, id);
    return kDone;
}

} // namespace

FOLIO_COMMAND({"form", "НОМЕР [--close]",
               "заполнить форму книги для сайта по шаблону, как «Добавить проект на сайт», с теми же "
               "проверками, и напечатать путь страницы; --close ещё и закрывает проект",
               true, &RunForm});

} // namespace foliocli
