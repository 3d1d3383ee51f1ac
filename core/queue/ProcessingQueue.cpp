#include "queue/ProcessingQueue.h"

#include <algorithm>

namespace folio {

void ProcessingQueue::Push(long long projectId, std::string name)
{
    entries_.insert(entries_.begin(), QueueEntry{TVtProjectID{projectId}, std::move(name)});
    notify();
}

std::optional<QueueEntry> ProcessingQueue::Top() const
{
    if (entries_.empty()) return std::nullopt;
    return entries_.front();
}

bool ProcessingQueue::Contains(long long projectId) const
{
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const QueueEntry& e) { return e.project.id == projectId; });
}

std::size_t ProcessingQueue::RemoveProject(long long projectId)
{
    const std::size_t removed =
        std::erase_if(entries_, [&](const QueueEntry& e) { return e.project.id == projectId; });
    if (removed > 0) notify();
    return removed;
}

void ProcessingQueue::Clear()
{
    if (entries_.empty()) return;
    entries_.clear();
    notify();
}

void ProcessingQueue::notify() const
{
    if (changed_) changed_();
}

} // namespace folio
