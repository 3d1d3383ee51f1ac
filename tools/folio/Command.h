#pragma once
// The commands of the folio console tool. Each command lives in a file of its own and
// registers itself with FOLIO_COMMAND; main() finds it by name. Adding a command is adding
// a file (the build takes every .cpp of this folder).

#include "settings/Folders.h"
#include "settings/IniFile.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foliocli {

// Exit statuses: everything asked for was done / something failed / the command line is wrong.
inline constexpr int kDone = 0;
inline constexpr int kFailed = 1;
inline constexpr int kUsage = 2;

// What every command works on: the program folder and its settings.
struct Context {
    std::string programFolder; // with its trailing separator
    folio::IniFile settings;
    folio::Folders folders;
    bool progress = false; // standard error is a terminal: say what is going on
};

struct Command {
    std::string_view name;
    std::string_view synopsis; // the arguments after the name, for --help
    std::string_view summary;  // one line, for --help
    // Whether the command needs the program folder's settings file (every command that
    // touches projects does).
    bool needsProgramFolder;
    int (*run)(Context& context, const std::vector<std::string>& args);
};

// The registered commands, in name order.
const std::vector<Command>& Commands();
const Command* FindCommand(std::string_view name);

struct CommandRegistration {
    explicit CommandRegistration(const Command& command);
};

#define FOLIO_COMMAND_CAT2(a, b) a##b
#define FOLIO_COMMAND_CAT(a, b) FOLIO_COMMAND_CAT2(a, b)
// FOLIO_COMMAND({"name", "ARGS", "what it does", true, &RunName});
#define FOLIO_COMMAND(...) \
    static const ::foliocli::CommandRegistration FOLIO_COMMAND_CAT(folioCommand_, __LINE__)(::foliocli::Command __VA_ARGS__)

// Console output. Texts of the core are UTF-8 already; project names and other table
// values are cp1251 and go through Utf8().
std::string Utf8(std::string_view cp1251Text);
std::string FromConsole(std::string_view utf8Text); // an argument as cp1251
// Every message has the program's name in front of each of its lines; what scripts read (an
// id, the files made, the listings) goes out bare through PrintLine.
void PrintLine(const std::string& line);            // standard output, as it is
void PrintMessage(const std::string& line);         // "folio: " + line on standard output
void PrintError(const std::string& line);           // "folio: " + line on standard error
void Progress(const Context& context, const std::string& line); // as PrintError, on a terminal only
int UsageError(const std::string& message);         // prints it with a hint, returns kUsage
// What went wrong, for a message: the core's own texts are Russian already; the standard
// library's (a file system call, memory) are said in Russian here.
std::string Describe(const std::exception& e);

// A project id argument: a whole number above 0.
bool ParseProjectId(std::string_view text, long long& id);
// The arguments "ID [SWITCH]" of `command`: kDone, or the usage error it printed.
int ParseIdAndSwitch(std::string_view command, const std::vector<std::string>& args, std::string_view switchName,
                     long long& id, bool& switchGiven);

// A project's row of "projects.tbl" with its folder (cp1251 name).
struct ProjectRow {
    long long id = 0;
    std::string name;
    std::string folder; // with its trailing separator
    bool closed = false;
};
// Nothing when the id is not in the table or the project has no folder.
std::optional<ProjectRow> FindProject(const Context& context, long long id);
// The same, and when there is nothing the message that says so is printed.
std::optional<ProjectRow> FindProjectOrSay(const Context& context, long long id);
// The message for an id that names no project.
std::string NoSuchProject(long long id);
// A project as messages name it: "проект 3 (Name)", the name from the table (cp1251).
std::string ProjectLabel(long long id, const std::string& cp1251Name);

} // namespace foliocli
