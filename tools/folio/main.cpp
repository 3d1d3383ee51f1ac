// folio: what the workbench does to a project without a person's judgement, from the
// console: list and add projects, attach sources, process projects into their book files.
#include "Command.h"
#include "ProgramFolder.h"

#include "io/Error.h"
#include "settings/ProgramFolder.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Columns a UTF-8 text takes on a terminal: one per character.
size_t Columns(std::string_view utf8)
{
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "абв" has six bytes
    // but three columns.
    size_t n = 0;
    for (const char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

// `start` followed by the words of `words`, wrapped before `width` columns; continued lines
// are indented by `indent` blanks.
std::string WrapWords(std::string start, std::string_view words, size_t indent, size_t width)
{
    // The column is measured from the last newline of `start`, so an already wrapped text
    // continues on its last line.
    const size_t lastBreak = start.rfind('\n');
    size_t column = Columns(std::string_view(start).substr(lastBreak == std::string::npos ? 0 : lastBreak + 1));
    // Decides whether the next word needs a blank before it. No blank is needed when the line sits
    // at the indent, when `start` is empty, or when it already ends in a blank.
    bool lineStart = column == indent || start.empty() || start.back() == ' ';
    while (!words.empty()) {
        const size_t blank = words.find(' ');
        const std::string_view word = words.substr(0, blank);
        words = blank == std::string_view::npos ? std::string_view() : words.substr(blank + 1);
        // A word moves to a new indented line only if it would pass `width` and is not first on
        // its line. A word longer than the width therefore stays alone and overflows. At column
        // 75, a 6-column word needs 75+1+6=82 > 80, so it wraps.
        if (!lineStart && column + 1 + Columns(word) > width) {
            start += "\n" + std::string(indent, ' ');
            column = indent;
            lineStart = true;
        }
        if (!lineStart) {
            start += ' ';
            ++column;
        }
        start += word;
        column += Columns(word);
        lineStart = false;
    }
    return start;
}

void PrintHelp()
{
    std::string text =
        "Использование: folio [--program-folder ПАПКА] КОМАНДА [АРГУМЕНТЫ]\n"
        "               folio --help\n"
        "\n"
        "Работает с папкой программы folioset (там, где folioset.ini): с ПАПКОЙ,\n"
        "если задан --program-folder, иначе с той, которую взял бы folioset.\n"
        "\n"
        "Команды:\n";
    for (const foliocli::Command& c : foliocli::Commands()) {
        // The synopsis wrapped at 80 columns under its command, the summary beside it.
        const std::string head = "  " + std::string(c.name);
        // For "  upload" (8 columns), continued synopsis lines are indented 9 blanks. An empty
        // synopsis leaves the head unchanged.
        std::string line = WrapWords(head, std::string(c.synopsis), head.size() + 1, 80);
        const size_t lastBreak = line.rfind('\n');
        const size_t used = Columns(std::string_view(line).substr(lastBreak == std::string::npos ? 0 : lastBreak + 1));
        // Summaries start at column 28. "  update-lists" (14 columns) gets 14 blanks; a head that
        // already reaches column 28 puts its summary on the next line.
        if (used < 28) line += std::string(28 - used, ' ');
        else line += "\n" + std::string(28, ' ');
        text += WrapWords(line, std::string(c.summary), 28, 80) + "\n";
    }
    text +=
        "\n"
        "Имена проектов и файлов в консоли — в UTF-8, в папке программы — в cp1251.\n"
        "Сообщения начинаются с \"folio: \", ошибки идут в стандартный поток ошибок.\n"
        "Код возврата: 0 — всё сделано, 1 — что-то не удалось, 2 — неверная командная\n"
        "строка.\n";
    std::fputs(text.c_str(), stdout);
}

} // namespace

int main(int argc, char** argv)
{
    using namespace foliocli;
    // An installed folio finds wordstrip and the converters beside itself.
    folio::SetInstalledProgramsFolder(folio::RunningExecutable().parent_path());
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string programFolder;
    bool folderGiven = false;
    size_t i = 0;
    // Options are read only up to the first word without a leading dash, which is the command.
    // Anything after the command goes to it, dashes included.
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            PrintHelp();
            return kDone;
        }
        if (a == "--program-folder") {
            // `--program-folder` as the last word has no value and is a usage error (code 2).
            if (i + 1 >= args.size()) return UsageError("у --program-folder нет значения");
            programFolder = args[++i];
            folderGiven = true;
        } else if (a.starts_with("--program-folder=")) {
            programFolder = a.substr(std::string_view("--program-folder=").size());
            folderGiven = true;
        } else if (a.starts_with("-")) {
            return UsageError("неизвестный параметр " + a);
        } else {
            break;
        }
    }
    // The arguments held only options, so no command was named.
    if (i == args.size()) return UsageError("не указана команда");
    const Command* command = FindCommand(args[i]);
    if (!command) return UsageError("неизвестная команда " + args[i]);
    const std::vector<std::string> commandArgs(args.begin() + static_cast<long>(i) + 1, args.end());

    // The default folder is looked up only when none was given. A failure there is a run failure
    // (1), not a usage error.
    if (!folderGiven) {
        try {
            programFolder = DefaultProgramFolder();
        } catch (const std::exception& e) {
            PrintError(Describe(e));
            return kFailed;
        }
    }
    // Catches "--program-folder=" with nothing after it, and a default lookup that returned an
    // empty folder.
    if (programFolder.empty()) return UsageError("у --program-folder нет значения");
    // Every stored path is made from this folder, and a project's folder must be a full path.
    std::error_code absoluteError;
    const std::filesystem::path absolute = std::filesystem::absolute(programFolder, absoluteError);
    // If the absolute path cannot be formed, the folder stays as written.
    if (!absoluteError) programFolder = absolute.lexically_normal().string();
    // The trailing slash lets file names be appended directly, as for folioset.ini on the next
    // line.
    if (programFolder.back() != '/') programFolder += '/';
    const std::string settingsFile = programFolder + "folioset.ini";
    // Only commands that declare they need the program folder require folioset.ini to exist.
    if (command->needsProgramFolder && !std::filesystem::is_regular_file(settingsFile)) {
        PrintError("Не найдена папка программы: нет " + settingsFile);
        return kFailed;
    }
    // Progress output is enabled only when standard error is a terminal.
    Context context{programFolder, folio::IniFile(settingsFile), {}, ::isatty(STDERR_FILENO) == 1};
    try {
        context.folders = folio::Folders::Compute(programFolder, context.settings);
        // Exceptions from computing the folders or from the command itself end the run with
        // kFailed after their description is printed.
        return command->run(context, commandArgs);
    } catch (const std::exception& e) {
        PrintError(Describe(e));
        return kFailed;
    }
}
