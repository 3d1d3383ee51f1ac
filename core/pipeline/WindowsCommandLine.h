#pragma once
// A configured command ("pdbmaker", "ztxtmaker" in the settings file) is a program path,
// possibly followed by fixed arguments, written as on a Windows command line. It is split
// into arguments by the rules of the Microsoft C runtime, so existing settings keep their
// meaning and no shell ever sees them.

#include <string>
#include <string_view>
#include <vector>

namespace folio {

// The arguments of a command line:
// - the program (first argument) runs to the next blank or tab, or, when it starts with a
//   double quote, to the next double quote; backslashes are plain characters in it;
// - the other arguments are separated by blanks and tabs; a double quote starts or ends a
//   quoted part (blanks inside it belong to the argument); "" inside a quoted part is one
//   double quote; 2n backslashes before a double quote give n backslashes and the quote acts,
//   2n+1 give n backslashes and a literal double quote; other backslashes are plain.
// An empty or blank command gives no arguments.
std::vector<std::string> SplitWindowsCommandLine(std::string_view commandLine);

} // namespace folio
