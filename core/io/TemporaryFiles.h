#pragma once
// The temporary files of whole-file writers. A writer puts the new contents into
// ".NAME.tmp-PID-XXXXXX" beside the file it replaces and renames it over the file; a writer
// that is killed in between leaves that file behind. Its process id in the name tells the
// next writer in that folder whether the file's owner is gone, and so whether it may go.

#include <filesystem>
#include <string>

namespace folio {

// The mkstemp pattern of a temporary file for replacing `file`: in the same folder, hidden,
// naming this process.
std::string TemporaryFilePattern(const std::filesystem::path& file);

// Removes from the folder the temporary files whose writer process no longer exists (and
// those of older versions, which carry no process id, once they are an hour old). Never
// fails: what cannot be removed stays.
void RemoveTemporariesOfGoneWriters(const std::filesystem::path& folder);

} // namespace folio
