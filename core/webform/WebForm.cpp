/*
 * Builds the site's book form for one project: ReadWebFormValues gathers the title, texts,
 * basename, series, genres and authors, WebFormPlaceholders maps them onto the template's
 * placeholder names, and FillWebForm fills the template in a single pass. BuildWebFormPage chains
 * these and writes "<basename>.html" into the project folder. CheckOutputsSent, MarkProjectClosed
 * and ReadProjectText serve the same window but share no state with the page building.
 */
#include "webform/WebForm.h"

#include "metadata/ProjectChoice.h"

#include "io/FileIO.h"
#include "settings/AppSettings.h"
#include "table/TxtTable.h"
#include "text/Cp1251.h"
#include "text/TextLines.h"
#include "webform/HtmlContext.h"

#include <system_error>

namespace folio {
namespace {

// The option elements of a list; names and ids are made safe for their places here, the
// elements themselves are the form's own markup.
std::string optionItems(const std::vector<std::pair<std::string, std::string>>& entries, std::string_view itemTemplate,
                        std::string_view idPlaceholder, std::string_view namePlaceholder)
{
    // Each entry is filled on its own, so a name or id is made safe for where the item template
    // puts it; only the finished items are later inserted as the form's markup.
    std::string items;
    for (const auto& [name, id] : entries) {
        const PagePlaceholder fields[] = {{idPlaceholder, id}, {namePlaceholder, name}};
        items += FillPlaceholders(itemTemplate, fields);
    }
    return items;
}

} // namespace

WebFormValues ReadWebFormValues(const IniFile& cfg, WebFormInputs inputs)
{
    WebFormValues v;
    v.inputs = std::move(inputs);
    v.basename = Read(cfg, projectkeys::BaseName);
    // The choice sections through their readers: a name stored with escapes comes back as it is.
    const BookSeries series = ReadBookSeries(cfg);
    v.seriesName = series.name;
    v.seriesId = series.id;
    v.seriesNumber = series.number;
    // The pairs are stored name first, id second, which is the order optionItems unpacks them in.
    for (ChosenEntry& e : ReadProjectChoice(cfg, projectkeys::Genres)) v.genres.emplace_back(std::move(e.name), std::move(e.id));
    for (ChosenEntry& e : ReadProjectChoice(cfg, projectkeys::Authors)) v.authors.emplace_back(std::move(e.name), std::move(e.id));
    return v;
}

std::vector<PagePlaceholder> WebFormPlaceholders(const WebFormValues& v)
{
    // The two option lists carry markup = true so their OPTION elements stay elements; every other
    // value is neutralised for its place. %STORY_CHECKED% is either the bare attribute "checked"
    // or nothing.
    return {
        {"%TITLE%", v.inputs.title},
        {"%DESCRIPTION%", v.inputs.description},
        {"%CITATE%", v.inputs.citate},
        {"%JPG_FILE%", v.basename + ".jpg"},
        {"%ZIP_FILE%", v.basename + ".zip"},
        {"%PDB_FILE%", v.basename + ".pdb"},
        {"%EPUB_FILE%", v.basename + ".epub"},
        {"%FB2_FILE%", v.basename + ".fb2"},
        {"%SERIES_NAME%", v.seriesName},
        {"%SERIES_ID%", v.seriesId},
        {"%SERIES_NUM%", v.seriesNumber},
        {"%STORY_CHECKED%", v.inputs.story ? "checked" : ""},
        {"%GENRE_ITEM%",
         optionItems(v.genres, "<OPTION value=%GENRE_ID% selected>%GENRE_NAME%</OPTION>", "%GENRE_ID%", "%GENRE_NAME%"),
         true},
        {"%AUTHOR_ITEM%",
         optionItems(v.authors, "<OPTION value=%AUTHOR_ID% selected>%AUTHOR_NAME%</OPTION>", "%AUTHOR_ID%",
                     "%AUTHOR_NAME%"),
         true},
    };
}

std::string FillWebForm(std::string_view templateText, const WebFormValues& v)
{
    // One pass over the template: what a value brings in is never read for placeholders.
    return JoinTextLines(SplitTextLines(FillPlaceholders(templateText, WebFormPlaceholders(v))));
}

WebFormPage BuildWebFormPage(const Folders& folders, const IniFile& settings, const std::string& projectFolder,
                             const WebFormInputs& inputs)
{
    WebFormPage result;
    const std::string templateName = Read(settings, appkeys::TemplatesWebForm);
    // Returns with only the message set, so file stays empty and no page is written.
    if (templateName.empty()) {
        result.message = "не указан файл с шаблоном в конфиге";
        return result;
    }
    // The folder is joined by plain concatenation, so projectFolder must already end with a
    // separator, e.g. "D:/books/p1/" + "project.cfg".
    const IniFile cfg(projectFolder + std::string(projectkeys::ConfigFileName));
    const WebFormValues values = ReadWebFormValues(cfg, inputs);
    const std::string page = FillWebForm(ReadWholeFile(folders.templates + templateName), values);
    const std::filesystem::path file = projectFolder + values.basename + ".html";
    WriteFileAtomic(file, page);
    result.file = file;
    return result;
}

std::optional<std::string> CheckOutputsSent(bool zipBuilt, bool pdbBuilt, bool imageSet, const std::string& jobFolder,
                                            const std::string& basename)
{
    struct Output {
        bool built;
        const char* extension;
        const char* notBuilt;
        const char* waiting;
    };
    // The array order sets which message wins: the archive is checked before the PDB, the PDB
    // before the picture.
    const Output outputs[] = {
        {zipBuilt, ".zip", "Не формировался архив.", "Архив не отправлен на сайт."},
        {pdbBuilt, ".pdb", "Не формировался PDB.", "PDB не отправлен на сайт."},
        {imageSet, ".jpg", "Не указана картинка.", "Картинка не отправлена на сайт."},
    };
    for (const Output& o : outputs) {
        if (!o.built) return o.notBuilt;
        std::error_code ec;
        // A built output whose file still lies in the job folder has not been sent yet. With the
        // error_code overload, a failed check yields false, so an unreadable entry counts as sent.
        if (std::filesystem::exists(jobFolder + basename + o.extension, ec)) return o.waiting;
    }
    return std::nullopt;
}

bool MarkProjectClosed(const Folders& folders, long long projectId)
{
    TVtTxtTable table(folders.db + "projects.tbl");
    const bool found = table.Locate("id_projects", projectId);
    if (found) table.SetValue("pj_closed", 1LL);
    // The table is released whether or not the row was found; without a row nothing is changed.
    table.Release();
    return found;
}

std::string ReadProjectText(const std::filesystem::path& file)
{
    const std::optional<std::string> bytes = ReadFileIfExists(file);
    if (!bytes) return {};
    const std::vector<std::string> lines = SplitTextLines(*bytes);
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        // The separator is put before each line except the first, so lines {"a","b"} give "a\r\nb"
        // with no break at the end.
        if (i > 0) text += "\r\n";
        text += lines[i];
    }
    return text;
}

} // namespace folio
