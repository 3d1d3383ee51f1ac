#pragma once
// A file of /proc/PID/ read whole. Streams are not used: when the process ends during the
// read, read() fails with ESRCH, which a stream buffer turns into an exception; here that
// process simply has nothing to say any more.

#include <string>

namespace wordstrip::office {

// The file's bytes; "" when it cannot be opened or read (the process is gone).
std::string ReadProcFile(const std::string& path);

} // namespace wordstrip::office
