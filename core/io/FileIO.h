#pragma once
// Whole-file reading and writing. A write goes to a temporary file in the target's folder
// which is then renamed over the target, so a reader (or a crash) only ever sees the old
// file or the new one, never a half-written one.
//
// There is no fsync: a click may change several tables and settings keys one after another,
// and a sync per write made those clicks (and start-up) take seconds. A process killed at any point leaves the old or the new file; after a power
// cut that holds where the file system orders a rename after the data it replaces (ext4's
// default, btrfs).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace folio {

// The file's bytes; throws folio::Error naming the file when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& file);
// The file's bytes, or nothing when the file does not exist. Other failures throw.
std::optional<std::string> ReadFileIfExists(const std::filesystem::path& file);
// Replaces the file atomically; throws folio::Error naming the file on failure, leaving the
// old file as it was and no temporary file behind. A symbolic link stays a link: the file it
// points at is replaced. The file keeps its mode; a new one gets 0644. Temporary files that
// killed writers left in the folder are removed first.
void WriteFileAtomic(const std::filesystem::path& file, std::string_view bytes);

// The file a path finally names: symbolic links followed, relative ones from their own folder.
std::filesystem::path FollowLinks(std::filesystem::path file);

// Test hook: called between writing the temporary file and the rename.
using BeforeRenameHook = void (*)(const std::filesystem::path& temporaryFile);
void SetBeforeRenameHookForTesting(BeforeRenameHook hook);

} // namespace folio
