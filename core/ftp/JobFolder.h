#pragma once
// The job folder ("<jobs>/FTP/"): every file in it is a job waiting for upload, stored on
// the server under its own name and deleted once the server has it.

#include <string>
#include <vector>

namespace folio {

// The jobs in the order the file system lists them: every plain file, hidden ones included,
// except the temporary file of a write that is still under way (it becomes a job when it is
// renamed into place): a file being built is never sent half-made.
std::vector<std::string> ListJobs(const std::string& jobFolder);

} // namespace folio
