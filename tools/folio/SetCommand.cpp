// folio set ID OPTIONS: the book's metadata as the window's pages store it: authors, genres,
// series and number, story, PDB title, description, citation, cover picture.
#include "Command.h"

#include "io/Error.h"
#include "io/FileIO.h"
#include "metadata/BookTexts.h"
#include "metadata/CoverPicture.h"
#include "metadata/ProjectChoice.h"
#include "settings/AppSettings.h"
#include "text/ListOrder.h"
#include "text/TextLines.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <iterator>

namespace foliocli {

namespace {

// Names of a list on the command line: separated by ";" (the site's reports cannot carry one
// in a name), blanks around each dropped.
std::vector<std::string> SplitNames(const std::string& text)
{
    // Splits on ";" and trims blanks and tabs from each piece, dropping pieces that end up empty.
    // "A; ;B" gives A and B. "" gives no names at all, which is how an empty argument chooses
    // none.
    std::vector<std::string> names;
    size_t start = 0;
    // "<=" lets the piece after the last ";" be read. With "A;" the loop runs once more at start
    // == 2, finds an empty piece and skips it.
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        std::string name = text.substr(start, end - start);
        const size_t first = name.find_first_not_of(" \t");
        const size_t last = name.find_last_not_of(" \t");
        if (first != std::string::npos) names.push_back(name.substr(first, last - first + 1));
        start = end + 1;
    }
    return names;
}

// What to change; a field left empty is left as it is.
struct Changes {
    // Raw console arguments, still UTF-8. Each is converted or read only when its change is
    // checked.
    std::optional<std::string> authors, genres, series, number, title, description, citation, cover;
    std::optional<bool> story;
};

// The chosen names in the order the list shows them, checked against the list's table.
// An unknown name is an error naming it.
std::vector<std::string> ChooseFromList(const Context& context, const folio::ChoiceList& list, const std::string& argument,
                                        bool sorted, const char* what)
{
    // Table names are cp1251, so the argument is converted with FromConsole before comparing. When
    // sorted is true, the table is first put in ListLess order.
    std::vector<std::string> table = folio::ReadListNames(context.folders.db, list);
    if (sorted) std::stable_sort(table.begin(), table.end(), folio::ListLess);
    std::vector<std::string> chosen;
    // The first name not in the table throws, naming it.
    for (const std::string& name : SplitNames(FromConsole(argument))) {
        if (std::find(table.begin(), table.end(), name) == table.end())
            throw folio::Error(std::string(what) + " «" + Utf8(name) + "» нет в справочнике");
        chosen.push_back(name);
    }
    // The result follows table order and drops duplicates. With table A, B, C and argument
    // "C;A;C", the result is A, C.
    std::vector<std::string> ordered;
    for (const std::string& name : table)
        if (std::find(chosen.begin(), chosen.end(), name) != chosen.end() &&
            std::find(ordered.begin(), ordered.end(), name) == ordered.end())
            ordered.push_back(name);
    return ordered;
}

// A text from a file or standard input ("-"), UTF-8 on the console, as the memo's lines.
std::vector<std::string> ReadTextArgument(const std::string& argument)
{
    // "-" reads all of standard input. Anything else is a path read whole. Either way the bytes
    // are converted from UTF-8 to cp1251 and then split into lines.
    std::string bytes;
    if (argument == "-") bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    else bytes = folio::ReadWholeFile(argument);
    return folio::SplitTextLines(FromConsole(bytes));
}

// Options and the id may come in any order. An option that takes a value consumes the next
// argument even if it begins with "--". A second number is an extra argument. Errors come back as
// UsageError's kUsage.
int ParseChanges(const std::vector<std::string>& args, long long& id, Changes& changes)
{
    bool haveId = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Returns false when the option is the last argument, which leads to the "нет значения"
        // usage error below.
        const auto value = [&](std::optional<std::string>& slot) {
            if (i + 1 >= args.size()) return false;
            slot = args[++i];
            return true;
        };
        bool ok = true;
        if (a == "--authors") ok = value(changes.authors);
        else if (a == "--genres") ok = value(changes.genres);
        else if (a == "--series") ok = value(changes.series);
        else if (a == "--number") ok = value(changes.number);
        else if (a == "--title") ok = value(changes.title);
        else if (a == "--description") ok = value(changes.description);
        else if (a == "--citation") ok = value(changes.citation);
        else if (a == "--cover") ok = value(changes.cover);
        else if (a == "--story") changes.story = true;
        else if (a == "--no-story") changes.story = false;
        else if (!haveId && ParseProjectId(a, id)) haveId = true;
        else return UsageError("set: лишний или неверный аргумент " + a);
        if (!ok) return UsageError("set: у " + a + " нет значения");
    }
    if (!haveId) return UsageError("set: нужен номер проекта");
    // A single argument here can only be the id, because anything else would have failed above. So
    // this means nothing was asked to change.
    if (args.size() == 1) return UsageError("set: не указано, что менять");
    return kDone;
}

// First checks every requested change: list names, the number, the title, the texts, and the cover
// file and base name. Only then does it write anything. Any standard exception is printed with the
// project label and gives kFailed.
int RunSet(Context& context, const std::vector<std::string>& args)
{
    long long id = 0;
    Changes changes;
    if (const int usage = ParseChanges(args, id, changes); usage != kDone) return usage;
    const std::optional<ProjectRow> row = FindProjectOrSay(context, id);
    if (!row) return kFailed;
    const std::string who = ProjectLabel(id, row->name) + ": ";
    folio::IniFile config(row->folder + std::string(folio::projectkeys::ConfigFileName));
    try {
        // Everything is checked before anything is written: a wrong name changes nothing.
        std::optional<std::vector<std::string>> authors, genres, series, description, citation;
        if (changes.authors) authors = ChooseFromList(context, folio::choicelists::Authors, *changes.authors, true, "автора");
        if (changes.genres) genres = ChooseFromList(context, folio::choicelists::Genres, *changes.genres, false, "жанра");
        if (changes.series) {
            series = ChooseFromList(context, folio::choicelists::Series, *changes.series, true, "серии");
            // A project keeps at most one series. Naming the same series twice is fine because
            // ChooseFromList drops duplicates.
            if (series->size() > 1) throw folio::Error("у книги одна серия");
        }
        std::string number, title;
        if (changes.number) {
            number = FromConsole(*changes.number);
            // Zero to three decimal digits. An empty value passes and is written as an empty
            // number.
            if (number.size() > 3 || number.find_first_not_of("0123456789") != std::string::npos)
                throw folio::Error("номер в серии — не больше трёх цифр: " + *changes.number);
        }
        if (changes.title) {
            title = FromConsole(*changes.title);
            // The title is checked after conversion to cp1251, one byte per character, so the
            // limit is 30 characters.
            if (title.size() > 30) throw folio::Error("заголовок PDB длиннее 30 знаков: " + *changes.title);
            if (title.find_first_of("\r\n") != std::string::npos) throw folio::Error("заголовок PDB в одну строку");
        }
        if (changes.description) description = ReadTextArgument(*changes.description);
        if (changes.citation) citation = ReadTextArgument(*changes.citation);
        std::string basename;
        if (changes.cover) {
            // The cover is assigned under the project's base name, so a project without one is
            // refused before anything is written.
            basename = folio::Read(config, folio::projectkeys::BaseName);
            if (basename.empty()) throw folio::Error("Сначала укажите исходник.");
            if (!std::filesystem::is_regular_file(*changes.cover)) throw folio::Error("нет файла картинки " + *changes.cover);
        }

        // Writes happen in this fixed order. An exception thrown by one of them leaves the earlier
        // writes in place.
        if (authors) folio::SaveChoice(config, context.folders.db, folio::choicelists::Authors, *authors);
        if (genres) folio::SaveChoice(config, context.folders.db, folio::choicelists::Genres, *genres);
        if (series) folio::SaveChoice(config, context.folders.db, folio::choicelists::Series, *series);
        if (changes.number) folio::Write(config, folio::projectkeys::InSeriesNo, number);
        if (changes.story) config.WriteBool(folio::projectkeys::Options, "StoryCB", *changes.story);
        if (changes.title) folio::Write(config, folio::projectkeys::Title, title);
        // As the pages do, an empty text leaves the old file as it is.
        if (description && !folio::SaveBookText(row->folder, folio::kDescriptionFile, *description))
            PrintError(who + "описание пустое, файл не изменён");
        if (citation && !folio::SaveBookText(row->folder, folio::kCitationFile, *citation))
            PrintError(who + "цитата пустая, файл не изменён");
        // PickedPicture::Kept is passed along with the project folder, the jobs folder and the
        // base name.
        if (changes.cover)
            folio::AssignCoverPicture(row->folder, context.folders.jobs, basename, *changes.cover, folio::PickedPicture::Kept);
    } catch (const std::exception& e) {
        PrintError(who + Describe(e));
        return kFailed;
    }
    return kDone;
}

} // namespace

// Registers "set". The synopsis lists every option ParseChanges accepts.
FOLIO_COMMAND({"set",
               "НОМЕР [--authors ИМЕНА] [--genres ИМЕНА] [--series ИМЯ] [--number N] [--story|--no-story] "
               "[--title ТЕКСТ] [--description ФАЙЛ|-] [--citation ФАЙЛ|-] [--cover ФАЙЛ]",
               "записать данные книги, как их записывают страницы окна; ИМЕНА — имена, как их показывают "
               "списки, через «;» (\"\" — ни одного); тексты — файлы в UTF-8 или стандартный ввод (-); "
               "обложка копируется в папку проекта и в папку отправки (проект уже обработан)",
               true, &RunSet});

} // namespace foliocli
