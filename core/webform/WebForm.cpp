#include "webform/WebForm.h"

#include "metadata/ProjectChoice.h"

#include "io/FileIO.h"
#include "settings/Folders.h"
#include "settings/AppSettings.h"
#include "table/TxtTable.h"
#include "text/Cp1251.h"
#include "text/TextLines.h"
#include "webform/HtmlContext.h"

#include <system_error>

namespace folio {
namespace {

// One replacement over the whole page, which then stands as lines again.
std::string replaceAll(const std::string& page, std::string_view placeholder, std::string_view value)
{
    return JoinTextLines(SplitTextLines(FillPlaceholder(page, placeholder, value)));
}

std::string rawReplace(std::string text, std::string_view placeholder, std::string_view value)
{
    std::string out;
    size_t from = 0;
    for (size_t at; (at = text.find(placeholder, from)) != std::string::npos; from = at + placeholder.size()) {
        out.append(text, from, at - from);
        out += value;
    }
    out.append(text, from);
    return out;
}

// The option elements of a list; names and ids are made safe for their places here, the
// elements themselves are the form's own markup.
std::string optionItems(const std::vector<std::pair<std::string, std::string>>& entries, std::string_view itemTemplate,
                        std::string_view idPlaceholder, std::string_view namePlaceholder)
{
    std::string items;
    for (const auto& [name, id] : entries) {
        std::string item = rawReplace(std::string(itemTemplate), idPlaceholder, SafeUnquotedAttribute(id));
        items += rawReplace(item, namePlaceholder, SafeText(name));
    }
    return items;
}

std::string insertRaw(const std::string& page, std::string_view placeholder, std::string_view markup)
{
    return JoinTextLines(SplitTextLines(rawReplace(page, placeholder, markup)));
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
    for (ChosenEntry& e : ReadProjectChoice(cfg, projectkeys::Genres)) v.genres.emplace_back(std::move(e.name), std::move(e.id));
    for (ChosenEntry& e : ReadProjectChoice(cfg, projectkeys::Authors)) v.authors.emplace_back(std::move(e.name), std::move(e.id));
    return v;
}

std::string FillWebForm(std::string_view templateText, const WebFormValues& v)
{
    std::string page = JoinTextLines(SplitTextLines(templateText));
    page = replaceAll(page, "%TITLE%", v.inputs.title);
    page = replaceAll(page, "%DESCRIPTION%", v.inputs.description);
    page = replaceAll(page, "%CITATE%", v.inputs.citate);
    page = replaceAll(page, "%JPG_FILE%", v.basename + ".jpg");
    page = replaceAll(page, "%ZIP_FILE%", v.basename + ".zip");
    page = replaceAll(page, "%PDB_FILE%", v.basename + ".pdb");
    page = replaceAll(page, "%SERIES_NAME%", v.seriesName);
    page = replaceAll(page, "%SERIES_ID%", v.seriesId);
    page = replaceAll(page, "%SERIES_NUM%", v.seriesNumber);
    page = replaceAll(page, "%STORY_CHECKED%", v.inputs.story ? "checked" : "");
    page = insertRaw(page, "%GENRE_ITEM%",
                     optionItems(v.genres, "<OPTION value=%GENRE_ID% selected>%GENRE_NAME%</OPTION>", "%GENRE_ID%",
                                 "%GENRE_NAME%"));
    page = insertRaw(page, "%AUTHOR_ITEM%",
                     optionItems(v.authors, "<OPTION value=%AUTHOR_ID% selected>%AUTHOR_NAME%</OPTION>",
                                 "%AUTHOR_ID%", "%AUTHOR_NAME%"));
    return page;
}

WebFormPage BuildWebFormPage(const Folders& folders, const IniFile& settings, const std::string& projectFolder,
                             const WebFormInputs& inputs)
{
    WebFormPage result;
    const std::string templateName = Read(settings, appkeys::TemplatesWebForm);
    if (templateName.empty()) {
        result.message = "не указан файл с шаблоном в конфиге";
        return result;
    }
    RequireProjectFolder(projectFolder);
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
    const Output outputs[] = {
        {zipBuilt, ".zip", "Не формировался архив.", "Архив не отправлен на сайт."},
        {pdbBuilt, ".pdb", "Не формировался PDB.", "PDB не отправлен на сайт."},
        {imageSet, ".jpg", "Не указана картинка.", "Картинка не отправлена на сайт."},
    };
    for (const Output& o : outputs) {
        if (!o.built) return o.notBuilt;
        std::error_code ec;
        if (std::filesystem::exists(jobFolder + basename + o.extension, ec)) return o.waiting;
    }
    return std::nullopt;
}

bool MarkProjectClosed(const Folders& folders, long long projectId)
{
    TVtTxtTable table(folders.db + "projects.tbl");
    const bool found = table.Locate("id_projects", projectId);
    if (found) table.SetValue("pj_closed", 1LL);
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
        if (i > 0) text += "\r\n";
        text += lines[i];
    }
    return text;
}

} // namespace folio
