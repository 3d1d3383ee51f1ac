/*
 * Provides the shared plumbing of folio's commands. Commands register themselves through
 * CommandRegistration objects into a name-sorted list that FindCommand searches. Output goes line
 * by line, flushed, with messages prefixed "folio: " on each line. Further helpers turn exceptions
 * into readable Russian text, parse project ids strictly, and look projects up in projects.tbl
 * together with their folder.
 */
#include "Command.h"

#include "io/Error.h"
#include "pipeline/ProcessProject.h"
#include "table/TxtTable.h"
#include "text/Cp1251.h"
#include "text/FileNameText.h"
#include "text/Utf8Source.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <new>

namespace foliocli {

namespace {

std::vector<Command>& Registry()
{
    // As a function-local static, the list is built on first use, so registrations made during
    // other files' static initialisation find it ready whatever order those files are initialised
    // in.
    static std::vector<Command> commands;
    return commands;
}

void WriteLine(std::FILE* stream, const std::string& line)
{
    // The flush after each line keeps stdout and stderr interleaved in the order they were
    // written.
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

// A message with the program's name in front of each of its lines: a converter's output
// quoted in it, or a file name that holds a line break, stays recognisable line by line.
void WriteMessage(std::FILE* stream, std::string_view message)
{
    while (message.ends_with('\n')) message.remove_suffix(1);
    // Trailing line ends are dropped first, so "a\nb\n" becomes "folio: a\nfolio: b" with no empty
    // prefixed line; an empty message still prints "folio: ".
    std::string text;
    for (;;) {
        const size_t end = message.find('\n');
        text += "folio: ";
        text += message.substr(0, end);
        if (end == std::string_view::npos) break;
        text += '\n';
        message.remove_prefix(end + 1);
    }
    WriteLine(stream, text);
}

} // namespace

CommandRegistration::CommandRegistration(const Command& command)
{
    auto& commands = Registry();
    commands.push_back(command);
    // The list is re-sorted after each insertion, so Commands lists commands by name whatever
    // order they registered in.
    std::sort(commands.begin(), commands.end(), [](const Command& a, const Command& b) { return a.name < b.name; });
}

const std::vector<Command>& Commands() { return Registry(); }

const Command* FindCommand(std::string_view name)
{
    // This is a linear search; if two commands share a name, the first in sorted order wins.
    for (const Command& c : Registry())
        if (c.name == name) return &c;
    return nullptr;
}

std::string Utf8(std::string_view cp1251Text) { return folio::cp1251::ToUtf8(cp1251Text); }

// Console text is UTF-8, while names are kept internally in cp1251, which Utf8 converts back for
// printing.
std::string FromConsole(std::string_view utf8Text) { return folio::SourceBytesToCp1251(utf8Text); }

void PrintLine(const std::string& line) { WriteLine(stdout, line); }

void PrintMessage(const std::string& line) { WriteMessage(stdout, line); }

void PrintError(const std::string& line) { WriteMessage(stderr, line); }

void Progress(const Context& context, const std::string& line)
{
    // Progress goes to stderr and only when asked for, so stdout carries only results such as the
    // project id printed by add.
    if (context.progress) PrintError(line);
}

int UsageError(const std::string& message)
{
    PrintError(message);
    PrintError("подробнее: folio --help");
    return kUsage;
}

std::string Describe(const std::exception& e)
{
    // Filesystem errors name both paths, converted for display, followed by the errno description;
    // other exceptions fall back to what().
    if (const auto* fsError = dynamic_cast<const std::filesystem::filesystem_error*>(&e)) {
        std::string where = folio::FileNameToUtf8(fsError->path1().string());
        if (!fsError->path2().empty()) where += ", " + folio::FileNameToUtf8(fsError->path2().string());
        return "Ошибка файловой системы: " + (where.empty() ? "" : where + ": ") + folio::DescribeErrno(fsError->code().value());
    }
    if (dynamic_cast<const std::bad_alloc*>(&e)) return "Не хватает памяти.";
    return e.what();
}

bool ParseProjectId(std::string_view text, long long& id)
{
    // The whole text must be digits: "12" passes, "12a", " 12" and an overflowing value fail, and
    // "-3" or "0" parse but fail the id > 0 test.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    return ec == std::errc() && end == text.data() + text.size() && id > 0;
}

int ParseIdAndSwitch(std::string_view command, const std::vector<std::string>& args, std::string_view switchName,
                     long long& id, bool& switchGiven)
{
    bool haveId = false;
    switchGiven = false;
    // The switch may appear any number of times. Only one id is accepted, so a second number is
    // reported as an extra argument.
    for (const std::string& a : args) {
        if (a == switchName) switchGiven = true;
        else if (!haveId && ParseProjectId(a, id)) haveId = true;
        else return UsageError(std::string(command) + ": лишний или неверный аргумент " + a);
    }
    if (!haveId) return UsageError(std::string(command) + ": нужен номер проекта");
    return kDone;
}

std::optional<ProjectRow> FindProject(const Context& context, long long id)
{
    ProjectRow row;
    row.id = id;
    {
        folio::TVtTxtTable table(context.folders.db + "projects.tbl");
        const bool found = table.Locate("id_projects", id);
        if (found) {
            row.name = table.GetValue("pj_name");
            row.closed = table.GetValue("pj_closed") == "1";
        }
        // The table is abandoned on both paths before leaving the scope. A row without a project
        // folder counts as not found.
        table.Abandon();
        if (!found) return std::nullopt;
    }
    row.folder = folio::GetProjectFolder(context.folders, id);
    if (row.folder.empty()) return std::nullopt;
    return row;
}

// The reason the window gives when a queued project has left the list.
std::string NoSuchProject(long long id) { return "проект " + std::to_string(id) + ": " + std::string(folio::kProjectGoneReason); }

std::optional<ProjectRow> FindProjectOrSay(const Context& context, long long id)
{
    std::optional<ProjectRow> row = FindProject(context, id);
    // This prints the same "project gone" reason the window gives.
    if (!row) PrintError(NoSuchProject(id));
    return row;
}

std::string ProjectLabel(long long id, const std::string& cp1251Name)
{
    return "проект " + std::to_string(id) + " (" + Utf8(cp1251Name) + ")";
}

} // namespace foliocli
