#pragma once
// The temporary files of whole-file writers. A writer puts the new contents into
// ".NAME.tmp-PID-XXXXXX" beside the file it replaces and renames it over the file; a writer
// that is killed in between leaves that file behind. Its process id in the name tells the
// next writer in that folder whether the file's owner is gone, and so whether it may go.
// A library that writes such a file through a temporary of its own adds ".XXXXXX" to it.
//
// The ZIP library and the book converters of older versions (and converters named in the
// settings) write "NAME.zip.XXXXXX", "NAME.pdb.XXXXXX" or "NAME.wsl.XXXXXX" instead, with no
// process id: such a file is left over once no process has it open.

#include <filesystem>
#include <string>
#include <string_view>

namespace folio {

// The mkstemp pattern of a temporary file for replacing `file`: in the same folder, hidden,
// naming this process.
std::string TemporaryFilePattern(const std::filesystem::path& file);

// Whether a file name is one of the temporaries above (a write still under way or a leftover).
bool IsTemporaryFileName(std::string_view name);

// Removes from the folder the temporary files whose writer process no longer exists (and
// those of older versions, which carry no process id, once they are an hour old; those of the
// ZIP library and the converters once no process has them open). Never fails: what cannot be
// removed stays.
void RemoveTemporariesOfGoneWriters(const std::filesystem::path& folder);

} // namespace folio
