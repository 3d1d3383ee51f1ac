#pragma once
// Whole-file reading and writing for foliotext. Failures come back as the system's reason.

#include <functional>
#include <string>

namespace foliotext {

// Reads the rest of an open file descriptor. Returns false and the system's reason on failure.
bool ReadFd(int fd, std::string& bytes, std::string& reason);

// Writes everything to a file descriptor; false and the reason on failure.
using FdWriter = std::function<bool(int fd, std::string& reason)>;

// Runs `write` on a temporary file in the target's folder and renames that over the target,
// so the target is either the old file or the whole new one, never a part. A symbolic link
// is followed and stays; a device or FIFO is written directly. Temporary files of killed
// runs in the folder are removed first.
bool WriteFileAtomically(const std::string& path, const FdWriter& write, std::string& reason);

// SIGINT, SIGTERM and SIGHUP remove the temporary file being written before the process ends.
void RemoveTemporaryOnSignals();

// Writes all bytes to a file descriptor.
bool WriteAll(int fd, const char* data, size_t size, std::string& reason);

} // namespace foliotext
