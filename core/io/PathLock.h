#pragma once
// One lock per file (its path with links followed and "." and ".." resolved), held between
// the threads of this process and between processes. The window, its two worker threads and
// folio run beside each other on the same tables and settings files: a settings file is
// locked around each read-modify-write, so no key write loses another; a table is locked
// from the moment it is opened until it is released, so a release never writes back rows
// that another writer changed in between.
//
// Within the process the lock is recursive: one thread may open a table it already holds
// (looking up a project folder while walking "projects.tbl"). Between processes it is an
// advisory lock (flock) on the file itself; since every write replaces the file by a rename,
// the writer locks the new file before renaming it in (WriteFileAtomic hands the lock over),
// and a waiter that wakes on a file no longer at that path tries again. A file that does not
// exist yet is locked through its folder until it does.
//
// Rule for callers: a thread holds at most one table at a time apart from such nesting on
// the same file, and may write settings files while it holds a table (never the other way
// round), so no two threads or processes can wait for each other in a circle.

#include <cstddef>
#include <filesystem>
#include <memory>

namespace folio {

class PathLock {
public:
    explicit PathLock(const std::filesystem::path& file);
    ~PathLock();
    PathLock(const PathLock&) = delete;
    PathLock& operator=(const PathLock&) = delete;

    struct Entry;

private:
    std::shared_ptr<Entry> entry_;
};

// For WriteFileAtomic: while this thread holds the lock of `file`, the new file that is about
// to be renamed over it (open as `temporaryFd`) is locked too, and after a successful rename
// it carries the lock in place of the file it replaced.
class PathLockHandover {
public:
    PathLockHandover(const std::filesystem::path& file, int temporaryFd);
    ~PathLockHandover();
    PathLockHandover(const PathLockHandover&) = delete;
    PathLockHandover& operator=(const PathLockHandover&) = delete;
    void Renamed();

private:
    std::shared_ptr<PathLock::Entry> entry_;
    int fd_ = -1;
};

// The number of files the process-wide registry has an entry for (only those locked now).
size_t PathLockRegistrySizeForTesting();

} // namespace folio
