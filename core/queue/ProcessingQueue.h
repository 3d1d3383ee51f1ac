#pragma once
// The processing queue: the projects waiting for the background worker, newest first.
//
// Last in, first out: Push puts an entry on top and the worker always takes the top one. The
// same project may stand in the queue more than once. The queue lives only in memory and
// belongs to the main window; it is touched on the window's thread only.
//
// How the worker uses it (each step run on the window's thread through the worker's
// synchronisation call, the worker waiting until it has finished):
//   TakeNextProject:       Top() gives the project to process (nothing when the queue is
//                          empty); the entry stays in the queue while it is processed.
//   RemoveFinishedProject: RemoveProject(id) drops every entry of the finished (or dropped)
//                          project; the other entries keep their order.
// The window shows the queue in a drop-down list that only mirrors it (Changed() tells the
// view to redraw) and refuses a queued project as the current one (Contains).

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace folio {

// The project id an entry of the queue carries.
struct TVtProjectID {
    long long id = 0;
};

struct QueueEntry {
    TVtProjectID project;
    std::string name; // the project's name as the tree shows it (cp1251)
};

class ProcessingQueue {
public:
    // Puts the project on top of the queue.
    void Push(long long projectId, std::string name);
    // The entry the worker takes next: the top one; nothing when the queue is empty.
    std::optional<QueueEntry> Top() const;
    // True when an entry carries the id (IsProjectQueued).
    bool Contains(long long projectId) const;
    // Removes every entry carrying the id; returns how many went.
    std::size_t RemoveProject(long long projectId);
    void Clear();

    bool Empty() const { return entries_.empty(); }
    // Top first.
    const std::vector<QueueEntry>& Entries() const { return entries_; }

    // Called after every change of the entries (one listener: the list that shows them).
    void OnChanged(std::function<void()> listener) { changed_ = std::move(listener); }

private:
    void notify() const;

    std::vector<QueueEntry> entries_; // entries_[0] is the top
    std::function<void()> changed_;
};

} // namespace folio
