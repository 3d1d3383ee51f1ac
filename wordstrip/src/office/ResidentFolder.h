#pragma once
// Where a resident office lives: a folder of its user's alone (mode 0700, under
// $XDG_RUNTIME_DIR/wordstrip, else $TMPDIR/wordstrip-UID), named "office-PID-XXXXXX" after
// the process that keeps it. It holds the keeper's control socket ("control") and the office's
// own UNO pipe ("uno"). The folder's path is the office's name: WORDSTRIP_OFFICE, --office.

#include <optional>
#include <string>
#include <sys/types.h>

namespace wordstrip::office {

// Makes a new folder for this process's resident office; empty with errno set on failure.
// Folders of keepers that are gone are removed first.
std::string MakeResidentFolder();

// True when the path is a folder (not a link) of this user that nobody else may enter.
bool IsPrivateFolder(const std::string& path);

std::string ControlSocketPath(const std::string& folder);
// A local stream socket bound and listening at `path` (listen) or connected to it, or -1
// (errno set).
int OpenControlSocket(const std::string& path, bool listen);

// A connected stream socket to the keeper of the named office, or -1 (errno set). Refuses a
// folder that is not private, and a socket whose peer is another user.
int ConnectToKeeper(const std::string& folder);

// One line over a socket, within a time limit; false on failure or time-out.
bool SendLine(int fd, const std::string& line);
std::optional<std::string> ReceiveLine(int fd, int timeoutMs);

// What a keeper answers to "office DEADGROUP": the office's process group and its pipe name.
struct ResidentLease {
    pid_t group = -1;
    std::string pipeName;
};

// Asks the keeper for its office, telling it the group of an office this run found hung or
// dead (0: none), so that it is replaced. Empty when the keeper cannot serve.
std::optional<ResidentLease> AskForOffice(const std::string& folder, pid_t deadGroup);

// Asks the keeper to end its office and itself. False when there is no keeper to ask.
bool StopKeeper(const std::string& folder);

} // namespace wordstrip::office
