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
// Replaces the file atomically (through an AtomicFileWriter); throws folio::Error naming the file on failure, leaving the
// old file as it was and no temporary file behind. A symbolic link stays a link: the file it
// points at is replaced. The file keeps its mode; a new one gets 0644. Temporary files that
// killed writers left in the folder are removed first.
void WriteFileAtomic(const std::filesystem::path& file, std::string_view bytes);

// A file replaced as WriteFileAtomic replaces it, its bytes written in pieces through a
// buffer, so that a large file is never whole in memory. Until Commit the old file stays; a
// writer dropped without Commit (an exception on the way) removes its temporary file.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::filesystem::path& file);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void Write(std::string_view bytes);
    // A line of a text file: its bytes and CR LF.
    void WriteLine(std::string_view line);
    // Writes what is buffered and renames the temporary over the file.
    void Commit();

private:
    void Flush();

    std::filesystem::path named_;     // as the caller named it, for messages
    std::filesystem::path file_;      // links followed
    std::filesystem::path temporary_; // empty once renamed or removed
    int fd_ = -1;
    std::string buffer_;
};

// The file a path finally names: symbolic links followed, relative ones from their own folder.
std::filesystem::path FollowLinks(std::filesystem::path file);

// Test hook: called between writing the temporary file and the rename.
using BeforeRenameHook = void (*)(const std::filesystem::path& temporaryFile);
void SetBeforeRenameHookForTesting(BeforeRenameHook hook);

} // namespace folio
