// folio show ID [--json]: every stored field of a project, as the window's pages show them.
#include "Command.h"
#include "JsonText.h"

#include "metadata/BookTexts.h"
#include "metadata/ProjectChoice.h"
#include "settings/AppSettings.h"
#include "webform/WebForm.h"

#include <algorithm>
#include <filesystem>

namespace foliocli {

namespace {

namespace fs = std::filesystem;

// The check boxes the program sets itself: what has been done to the project.
bool IsStateFlag(std::string_view box)
{
    // "ProcessCB" and any box named "S" plus an uppercase letter count as state. "SCreateZIPCB" is
    // state, while "StoryCB" is not because its second letter is lowercase.
    return box == "ProcessCB" || (box.size() > 1 && box[0] == 'S' && box[1] >= 'A' && box[1] <= 'Z');
}

// Texts and names are converted to UTF-8 when they are read, except row.name, which stays cp1251
// and goes through Utf8 only when printed. The flag names are views of the names in
// folio::projectkeys::OptionBoxes.
struct ProjectView {
    ProjectRow row;
    std::vector<std::string> authors, genres; // UTF-8
    std::string series, number, title, source, basename, description, citation, cover;
    bool story = false, sourcePresent = false;
    std::vector<std::pair<std::string_view, bool>> options, state;
    int paragraphs = 0; // AbzRadioGroup
    std::vector<std::string> outputs;
};

std::vector<std::string> Utf8Names(const std::vector<std::string>& names)
{
    std::vector<std::string> out;
    for (const std::string& n : names) out.push_back(Utf8(n));
    return out;
}

// The project's own files and its jobs waiting for upload: every file named basename + ".*".
std::vector<std::string> OutputsOnDisk(const Context& context, const std::string& projectFolder, const std::string& basename)
{
    std::vector<std::string> found;
    // An empty base name would match every file beginning with ".", so nothing is listed.
    if (basename.empty()) return found;
    // The project folder comes first, then the jobs folder, and each is sorted on its own.
    for (const std::string& folder : {projectFolder, context.folders.jobs}) {
        std::error_code ec;
        std::vector<std::string> here;
        // With the error_code overload, a missing or unreadable folder adds nothing instead of
        // throwing.
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            const std::string name = entry.path().filename().string();
            // With base name "Book", "Book.pdb" matches. "Book." (nothing after the dot),
            // "Booklet.pdb" and any name containing ".tmp-" do not.
            if (entry.is_regular_file(ec) && name.size() > basename.size() + 1 && name.starts_with(basename + ".") &&
                name.find(".tmp-") == std::string::npos)
                here.push_back(folder + name);
        }
        std::sort(here.begin(), here.end());
        found.insert(found.end(), here.begin(), here.end());
    }
    return found;
}

ProjectView ReadView(const Context& context, const ProjectRow& row)
{
    ProjectView v;
    v.row = row;
    const folio::IniFile config(row.folder + std::string(folio::projectkeys::ConfigFileName));
    v.authors = Utf8Names(folio::ReadChoiceNames(config, folio::projectkeys::Authors));
    v.genres = Utf8Names(folio::ReadChoiceNames(config, folio::projectkeys::Genres));
    const std::vector<std::string> series = folio::ReadChoiceNames(config, folio::projectkeys::Series);
    // Only the first chosen series is shown.
    if (!series.empty()) v.series = Utf8(series.front());
    v.number = Utf8(folio::Read(config, folio::projectkeys::InSeriesNo));
    v.title = Utf8(folio::Read(config, folio::projectkeys::Title));
    v.source = Utf8(folio::Read(config, folio::projectkeys::Source));
    // The presence check joins the folder to the stored cp1251 name, not to the UTF-8 copy kept
    // for display.
    v.sourcePresent = !v.source.empty() && fs::is_regular_file(row.folder + folio::Read(config, folio::projectkeys::Source));
    const std::string basename = folio::Read(config, folio::projectkeys::BaseName);
    v.basename = Utf8(basename);
    v.description = Utf8(folio::ReadProjectText(row.folder + std::string(folio::kDescriptionFile)));
    v.citation = Utf8(folio::ReadProjectText(row.folder + std::string(folio::kCitationFile)));
    // The cover counts only when base name + ".jpg" exists in the project folder.
    if (!basename.empty() && fs::is_regular_file(row.folder + basename + ".jpg")) v.cover = row.folder + basename + ".jpg";
    // As the settings page shows them: a missing key is unchecked.
    for (const auto& box : folio::projectkeys::OptionBoxes) {
        const bool on = config.ReadBool(folio::projectkeys::Options, box.name, false);
        // StoryCB gets its own field. Every other box is sorted into state or options by
        // IsStateFlag.
        if (box.name == "StoryCB") v.story = on;
        else if (IsStateFlag(box.name)) v.state.emplace_back(box.name, on);
        else v.options.emplace_back(box.name, on);
    }
    v.paragraphs = folio::Read(config, folio::projectkeys::AbzRadioGroup);
    v.outputs = OutputsOnDisk(context, row.folder, basename);
    return v;
}

// Gives, for example, ["a", "b"], or [] when the list is empty.
std::string JsonList(const std::vector<std::string>& items)
{
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + JsonString(items[i]);
    return out + "]";
}

// extra is raw JSON added after the flags. It gets a comma only when flags came before it.
std::string JsonFlags(const std::vector<std::pair<std::string_view, bool>>& flags, const std::string& extra = {})
{
    std::string out = "{";
    for (size_t i = 0; i < flags.size(); ++i)
        out += (i ? ", " : "") + JsonString(flags[i].first) + ": " + (flags[i].second ? "true" : "false");
    if (!extra.empty()) out += (flags.empty() ? "" : ", ") + extra;
    return out + "}";
}

// Empty becomes null. Number, title, description and citation still print as "" because they do
// not go through this.
std::string OrNull(const std::string& text) { return text.empty() ? "null" : JsonString(text); }

void PrintJson(const ProjectView& v)
{
    std::string out = "{\n";
    // Only the field marked last leaves out the trailing comma, so "outputs" must stay the final
    // call.
    const auto field = [&](const std::string& key, const std::string& value, bool last = false) {
        out += "  " + JsonString(key) + ": " + value + (last ? "\n" : ",\n");
    };
    field("id", std::to_string(v.row.id));
    field("name", JsonString(Utf8(v.row.name)));
    field("folder", JsonString(v.row.folder));
    field("closed", v.row.closed ? "true" : "false");
    field("authors", JsonList(v.authors));
    field("genres", JsonList(v.genres));
    field("series", OrNull(v.series));
    field("number", JsonString(v.number));
    field("story", v.story ? "true" : "false");
    field("title", JsonString(v.title));
    field("description", JsonString(v.description));
    field("citation", JsonString(v.citation));
    field("cover", OrNull(v.cover));
    field("source", OrNull(v.source));
    field("source_present", v.sourcePresent ? "true" : "false");
    field("basename", OrNull(v.basename));
    field("options", JsonFlags(v.options, "\"AbzRadioGroup\": " + std::to_string(v.paragraphs)));
    field("state", JsonFlags(v.state));
    field("outputs", JsonList(v.outputs), true);
    // Written directly to stdout as one block, not line by line through PrintLine.
    std::fputs((out + "}\n").c_str(), stdout);
}

std::string Joined(const std::vector<std::string>& items)
{
    // The "—" dash marks an empty list, as in the other text fields.
    if (items.empty()) return "—";
    std::string out;
    for (const std::string& i : items) out += (out.empty() ? "" : "; ") + i;
    return out;
}

// Gives, for example, "ZipCB=1 PdbCB=0" in OptionBoxes order, or an empty string when there are no
// flags.
std::string Flags(const std::vector<std::pair<std::string_view, bool>>& flags)
{
    std::string out;
    for (const auto& [name, on] : flags) out += (out.empty() ? "" : " ") + std::string(name) + "=" + (on ? "1" : "0");
    return out;
}

// A multi-line text under its label, indented by two blanks.
std::string Block(const std::string& text)
{
    if (text.empty()) return " —";
    std::string out;
    size_t start = 0;
    // Splits only on CRLF, so a lone LF stays inside a line. "a\r\nb" gives "\n  a\n  b". A
    // trailing CRLF loops once more at start == size and adds an empty indented line.
    while (start <= text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        out += "\n  " + text.substr(start, end - start);
        start = end + 2;
    }
    return out;
}

// One item a line under its label, indented by two blanks.
std::string Listed(const std::vector<std::string>& items)
{
    // One name a line under the label, or " —" when there are none.
    if (items.empty()) return " —";
    std::string out;
    for (const std::string& i : items) out += "\n  " + i;
    return out;
}

void PrintText(const ProjectView& v)
{
    static const char* paragraphNames[] = {"Авто", "Включить", "Выключить"};
    // Values 0, 1 and 2 have names. Any other stored value is shown as its number.
    const std::string paragraphs = v.paragraphs >= 0 && v.paragraphs <= 2 ? paragraphNames[v.paragraphs] : std::to_string(v.paragraphs);
    std::string series = v.series.empty() ? "—" : v.series;
    // The number is shown only next to a series. A number without a series is left out of the text
    // form.
    if (!v.series.empty() && !v.number.empty()) series += ", номер " + v.number;
    std::string source = v.source.empty() ? "не указан" : v.source + (v.sourcePresent ? "" : " (файла нет)");
    const std::string lines[] = {
        "проект: " + std::to_string(v.row.id) + " " + Utf8(v.row.name) + (v.row.closed ? " (закрыт)" : ""),
        "папка: " + v.row.folder,
        "авторы: " + Joined(v.authors),
        "жанры: " + Joined(v.genres),
        "серия: " + series,
        std::string("рассказ: ") + (v.story ? "да" : "нет"),
        "заголовок PDB: " + (v.title.empty() ? std::string("—") : v.title),
        "источник: " + source,
        "обложка: " + (v.cover.empty() ? std::string("—") : v.cover),
        "описание:" + Block(v.description),
        "цитата:" + Block(v.citation),
        "параметры: " + Flags(v.options) + " AbzRadioGroup=" + std::to_string(v.paragraphs) + " (" + paragraphs + ")",
        "состояние: " + Flags(v.state),
        "файлы:" + Listed(v.outputs),
    };
    for (const std::string& line : lines) PrintLine(line);
}

// Takes the id and an optional --json switch. An unknown id is already reported by
// FindProjectOrSay, which is why only kFailed is returned here.
int RunShow(Context& context, const std::vector<std::string>& args)
{
    long long id = 0;
    bool json = false;
    if (const int usage = ParseIdAndSwitch("show", args, "--json", id, json); usage != kDone) return usage;
    const std::optional<ProjectRow> row = FindProjectOrSay(context, id);
    if (!row) return kFailed;
    const ProjectView view = ReadView(context, *row);
    if (json) PrintJson(view);
    else PrintText(view);
    return kDone;
}

} // namespace

// Registers "show" in the command table. It needs the program folder because it reads projects.
FOLIO_COMMAND({"show", "НОМЕР [--json]",
               "напечатать всё, что записано о проекте: имя, папку, авторов, жанры, серию и номер, "
               "рассказ, заголовок PDB, источник, обложку, описание, цитату, параметры, флаги состояния и "
               "сделанные файлы; --json — для скриптов",
               true, &RunShow});

} // namespace foliocli
