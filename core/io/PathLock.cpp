#include "io/PathLock.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>

namespace folio {
namespace {

// One key per file however it is spelt: "dir/./t.tbl", "dir/../dir/t.tbl" and a symbolic
// link to it are all the same file, and writes go through links to their target.
std::string keyOf(const std::filesystem::path& file)
{
    std::error_code ec;
    std::filesystem::path key = std::filesystem::weakly_canonical(file, ec);
    if (ec) {
        key = std::filesystem::absolute(file, ec);
        if (ec) key = file;
        key = key.lexically_normal();
    }
    return key.string();
}

int lockExclusive(int fd)
{
    while (::flock(fd, LOCK_EX) != 0)
        if (errno != EINTR) return errno;
    return 0;
}

bool samePlace(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The folder of a file that does not exist yet, locked for this process as a whole: the
// threads that lock absent files of one folder share it.
struct FolderLock {
    std::mutex mutex;
    int fd = -1;
    int holders = 0; // under mutex
    int users = 0;   // under the registry's mutex
};

template <class T>
struct Registry {
    std::mutex mutex;
    std::unordered_map<std::string, std::shared_ptr<T>> entries;

    std::shared_ptr<T> take(const std::string& key)
    {
        std::lock_guard lock(mutex);
        auto& slot = entries[key];
        if (!slot) slot = std::make_shared<T>();
        ++slot->users;
        return slot;
    }
    void give(const std::string& key, const std::shared_ptr<T>& entry)
    {
        std::lock_guard lock(mutex);
        if (--entry->users == 0) entries.erase(key);
    }
    std::shared_ptr<T> find(const std::string& key)
    {
        std::lock_guard lock(mutex);
        const auto it = entries.find(key);
        return it == entries.end() ? nullptr : it->second;
    }
};

Registry<FolderLock>& folders()
{
    static Registry<FolderLock> registry;
    return registry;
}

// Locks the folder; nothing (no lock) when it cannot be opened, as a missing folder.
std::shared_ptr<FolderLock> lockFolder(const std::string& key)
{
    auto folder = folders().take(key);
    std::lock_guard lock(folder->mutex);
    if (folder->holders == 0) {
        folder->fd = ::open(key.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder->fd >= 0 && lockExclusive(folder->fd) != 0) {
            ::close(folder->fd);
            folder->fd = -1;
        }
    }
    ++folder->holders;
    return folder;
}

void unlockFolder(const std::string& key, const std::shared_ptr<FolderLock>& folder)
{
    {
        std::lock_guard lock(folder->mutex);
        if (--folder->holders == 0 && folder->fd >= 0) {
            ::close(folder->fd);
            folder->fd = -1;
        }
    }
    folders().give(key, folder);
}

} // namespace

struct PathLock::Entry {
    std::recursive_mutex mutex;
    std::atomic<std::thread::id> owner{};
    int depth = 0;  // holds of the owning thread
    int fd = -1;    // the locked file
    std::string folderKey;
    std::shared_ptr<FolderLock> folder; // while the file did not exist
    std::string key;
    int users = 0;  // under the registry's mutex

    // Locks the file between processes; where that cannot be done (no such folder, a file
    // system without locks) the operation goes on without, and fails on its own if it must.
    void lockAcrossProcesses()
    {
        for (;;) {
            const int candidate = ::open(key.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
            if (candidate >= 0) {
                if (lockExclusive(candidate) != 0) {
                    ::close(candidate);
                    return;
                }
                // The holder before us may have replaced the file: then this one is stale.
                struct stat held {}, named {};
                if (::fstat(candidate, &held) == 0 && ::stat(key.c_str(), &named) == 0 && samePlace(held, named)) {
                    fd = candidate;
                    return;
                }
                ::close(candidate);
                continue;
            }
            if (errno != ENOENT) return;
            folderKey = std::filesystem::path(key).parent_path().string();
            auto locked = lockFolder(folderKey);
            struct stat named {};
            if (::stat(key.c_str(), &named) != 0 && errno == ENOENT) {
                folder = std::move(locked);
                return;
            }
            unlockFolder(folderKey, locked); // made meanwhile: lock the file itself
        }
    }

    void unlockAcrossProcesses()
    {
        if (fd >= 0) ::close(fd);
        fd = -1;
        if (folder) unlockFolder(folderKey, folder);
        folder.reset();
    }
};

namespace {

Registry<PathLock::Entry>& files()
{
    static Registry<PathLock::Entry> registry;
    return registry;
}

} // namespace

PathLock::PathLock(const std::filesystem::path& file)
{
    const std::string key = keyOf(file);
    entry_ = files().take(key);
    entry_->mutex.lock();
    if (entry_->depth++ == 0) {
        entry_->key = key;
        entry_->owner = std::this_thread::get_id();
        entry_->lockAcrossProcesses();
    }
}

PathLock::~PathLock()
{
    if (--entry_->depth == 0) {
        entry_->unlockAcrossProcesses();
        entry_->owner = std::thread::id();
    }
    const std::string key = entry_->key;
    entry_->mutex.unlock();
    files().give(key, entry_);
}

PathLockHandover::PathLockHandover(const std::filesystem::path& file, int temporaryFd)
{
    auto entry = files().find(keyOf(file));
    if (!entry || entry->owner.load() != std::this_thread::get_id()) return;
    fd_ = ::fcntl(temporaryFd, F_DUPFD_CLOEXEC, 0);
    if (fd_ < 0) return;
    // Nobody else knows the new file yet: this cannot wait.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd_);
        fd_ = -1;
        return;
    }
    entry_ = std::move(entry);
}

void PathLockHandover::Renamed()
{
    if (!entry_) return;
    // The owning thread is this one: the entry is ours to change. Waiters on the replaced
    // file wake, see that it is gone from the path and wait on this one.
    if (entry_->fd >= 0) ::close(entry_->fd);
    entry_->fd = fd_;
    fd_ = -1;
}

PathLockHandover::~PathLockHandover()
{
    if (fd_ >= 0) ::close(fd_);
}

size_t PathLockRegistrySizeForTesting()
{
    std::lock_guard lock(files().mutex);
    return files().entries.size();
}

} // namespace folio
