#pragma once
// The keeper of a resident office: a small process that owns one office for many runs. It
// listens on its folder's control socket (ResidentFolder.h), starts the office when asked (or
// at once), replaces one that a run found hung or dead, and ends it when told to stop, when
// its lifeline closes, or on SIGTERM, SIGINT or SIGHUP. Killed outright, its office goes with
// it (the office's reaper, OfficeProcess.h), and the next keeper removes its folder.

#include <string>

namespace wordstrip::office {

struct KeeperSetup {
    bool startAtOnce = false; // start the office before anybody asks
    int lifeline = -1;        // a descriptor whose end (end of file) ends the keeper; -1: none
    int ready = -1;           // receives the folder's path and a line break once it listens
};

// Runs the keeper in this process until it is told to end. Returns the exit code; 3 when no
// folder or socket could be made (errno then says why).
int RunKeeper(const KeeperSetup& setup);

} // namespace wordstrip::office
