#pragma once
// Giving a project its source file, as the files page does it: a Word document is first
// turned into text by wordstrip; the file is then put into the project folder (moved out of
// the source folder, where raw files wait; copied when it comes from anywhere else) and its
// name stored as [files] "source". Nothing is lost on failure: the name is stored only once
// the file is in place, an existing file of that name in the project folder is never
// replaced, and a document is deleted only when its own conversion produced the text.

#include "pipeline/ChildProcess.h"
#include "pipeline/SourceFile.h"

#include <cstdint>

#include <string>

namespace folio {

struct AttachResult {
    bool ok = false;
    std::string entry;   // the source's file name in the project folder
    std::string message; // for the editor when not ok
    bool converted = false;
};

// `sourceFolder` as configured (no trailing separator); `projectFolder`, `programFolder`
// with their separators. `file` is the file to attach. What cannot be a source (not a regular
// file, a text above `maxSourceBytes`, a name with a line break, which "project.cfg" cannot
// hold) is refused, before any conversion for the first and the last.
AttachResult AttachSource(const std::string& programFolder, const std::string& sourceFolder,
                          const std::string& projectFolder, const std::string& file, const ChildWait& wait = {},
                          std::uint64_t maxSourceBytes = DefaultMaxSourceBytes());

// Moves a file, across file systems too; never replaces an existing target. Throws
// folio::Error naming both files and the reason.
void MoveFileNoReplace(const std::string& from, const std::string& to);

} // namespace folio
