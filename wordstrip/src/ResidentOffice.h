#pragma once
// The resident office from the command line. Options of their own, outside the conversion
// options, taken out of the arguments before those are read:
//   --start-office   start a resident office in the background; writes
//                    "WORDSTRIP_OFFICE='FOLDER'; export WORDSTRIP_OFFICE;" for a shell's eval
//   --run-office     keep one in the foreground: writes FOLDER on a line, ends when its
//                    standard input ends (what the workbench runs) or on SIGTERM/SIGINT/SIGHUP
//   --stop-office    stop the one named; writes "unset WORDSTRIP_OFFICE;"
//   --office=FOLDER  name one for this run (else WORDSTRIP_OFFICE names it)
// Conversions use the named office instead of starting their own; without a name, or when it
// cannot serve, a run starts and quits an office of its own.

#include <optional>
#include <string>
#include <vector>

namespace wordstrip {

// Takes the resident office's options out of args. Returns the exit code when they asked for
// something that is the whole run (start, run, stop, or a misuse), else nothing.
std::optional<int> RunResidentOfficeOptions(std::vector<std::string>& args);

} // namespace wordstrip
