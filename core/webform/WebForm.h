#pragma once
// The site's book form filled from the installation's HTML template with a project's data,
// saved as "<basename>.html" in the project folder for the browser window.

#include "settings/Folders.h"
#include "settings/IniFile.h"
#include "webform/HtmlContext.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace folio {

// What the window knows of the project beyond its "project.cfg" (all cp1251).
struct WebFormInputs {
    std::string title;       // the project's name as the tree shows it
    std::string description; // the description as loaded for the project
    std::string citate;      // the citation as loaded for the project
    bool story = false;      // "Рассказ"
};

// Everything the placeholders take, in cp1251.
struct WebFormValues {
    WebFormInputs inputs;
    std::string basename;
    std::string seriesName; // "Книга не в сериях" when the project has no series
    std::string seriesId = "0";
    std::string seriesNumber = "0";
    std::vector<std::pair<std::string, std::string>> genres;  // name, id in file order
    std::vector<std::pair<std::string, std::string>> authors; // name, id in file order
};

// Reads basename, the first series with its number, the genres and the authors.
WebFormValues ReadWebFormValues(const IniFile& projectConfig, WebFormInputs inputs);

// The placeholders of the form and their values, one entry per placeholder; a new output
// of the book is one more entry here.
std::vector<PagePlaceholder> WebFormPlaceholders(const WebFormValues& values);

// The template with every placeholder of WebFormPlaceholders replaced, in one pass: a value
// that holds a placeholder's name keeps it as text. Lines end with CR LF. Values are made
// safe for the place they stand in (webform/HtmlContext.h).
std::string FillWebForm(std::string_view templateText, const WebFormValues& values);

struct WebFormPage {
    std::filesystem::path file; // the saved page; empty when none was built
    std::string message;        // UTF-8, for the editor, when no page was built
};

// Builds and saves the page of a project. No template named in [templates] "webform" gives
// the message "не указан файл с шаблоном в конфиге"; a template that cannot be read, or a
// page that cannot be saved, throws folio::Error.
WebFormPage BuildWebFormPage(const Folders& folders, const IniFile& settings, const std::string& projectFolder,
                             const WebFormInputs& inputs);

// The first of the project's outputs that is not built or still waits in the job folder:
// "Не формировался архив." ... "Картинка не отправлена на сайт."; nothing when all three
// left. The flags are "SCreateZIPCB", "SCreatePDBCB" and "SImageSetCB" of "project.cfg".
std::optional<std::string> CheckOutputsSent(bool zipBuilt, bool pdbBuilt, bool imageSet,
                                            const std::string& jobFolder, const std::string& basename);

// Sets "pj_closed" to 1 in the project's row of "projects.tbl"; false when there is none.
bool MarkProjectClosed(const Folders& folders, long long projectId);

// A text file's lines as a text box holds them: joined with CR LF, no break after the last.
// A missing file is empty.
std::string ReadProjectText(const std::filesystem::path& file);

} // namespace folio
