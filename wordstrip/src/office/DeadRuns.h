#pragma once
// What runs that were killed left behind. A run's private profile folder is named
// "wordstrip-office-PID-XXXXXX" and its office's pipe "wordstrip_PID_...", so a later run can
// tell whether the run that made them is gone: then the offices still using that profile are
// killed, and the profile, the office's sockets in /tmp and its lock files beside outputs are
// removed. Nothing of a run that is still alive is touched.

#include <string>

namespace wordstrip::office {

// "wordstrip-office-PID-": the start of this process's profile folder name.
std::string ProfileNamePrefix();

// The file in a profile folder that lists the files its run had the office write.
std::string OutputsFile(const std::string& profileDir);

// Removes the profile folders in tempRoot of runs that are gone, with whatever still runs on
// them, the pipe sockets of their offices, and the lock and temporary files their offices
// left beside the outputs the profile lists.
void RemoveLeftoversOfDeadRuns(const std::string& tempRoot);

// Removes the pipe sockets of an office that was killed (it had no chance to): the one named
// `pipeName` and the single-instance pipe of its profile.
void RemoveOfficePipes(const std::string& profileDir, const std::string& pipeName);

// Removes the office's lock file beside `path` (".~lock.NAME#") when the office that wrote it
// belonged to a run that is gone.
void RemoveDeadRunsLockFile(const std::string& path);

} // namespace wordstrip::office
