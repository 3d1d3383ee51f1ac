/*
 * Tests ProcessingQueue as a list of project entries. Push adds an entry and keeps earlier ones,
 * even for the same project. Top reports the newest entry without removing it. RemoveProject drops
 * every entry of one project id and returns how many it dropped. The OnChanged listener runs once
 * for each call that actually changes the list.
 */
#include "queue/ProcessingQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using folio::ProcessingQueue;

namespace {

// Renders each entry as "name:id" in the order Entries() yields them, so a whole queue state can
// be compared as one vector.
std::vector<std::string> shown(const ProcessingQueue& queue)
{
    std::vector<std::string> entries;
    for (const auto& e : queue.Entries()) entries.push_back(e.name + ":" + std::to_string(e.project.id));
    return entries;
}

} // namespace

TEST(ProcessingQueue, NewestOnTopAndDuplicatesKept)
{
    ProcessingQueue queue;
    EXPECT_FALSE(queue.Top());
    queue.Push(1, "A");
    queue.Push(2, "B");
    queue.Push(1, "A");
    // Entries() lists the oldest entry first. Pushing project 1 again adds a second "A:1" rather
    // than moving the first one, and Top() reports that last push.
    EXPECT_EQ(shown(queue), (std::vector<std::string>{"A:1", "B:2", "A:1"}));
    ASSERT_TRUE(queue.Top());
    EXPECT_EQ(queue.Top()->project.id, 1);
    EXPECT_TRUE(queue.Contains(2));
    EXPECT_FALSE(queue.Contains(3));
}

TEST(ProcessingQueue, TakingLeavesTheEntryAndRemovingDropsEveryEntryOfTheProject)
{
    ProcessingQueue queue;
    queue.Push(1, "A");
    queue.Push(2, "B");
    queue.Push(1, "A");
    queue.Push(3, "C");
    // The worker takes the top project; it stays queued while it is processed.
    EXPECT_EQ(queue.Top()->project.id, 3);
    EXPECT_TRUE(queue.Contains(3));
    EXPECT_EQ(queue.RemoveProject(3), 1u);
    // Returns 2 because both pushes of project 1 are removed; an id that was never pushed returns
    // 0 and leaves the list as it was.
    EXPECT_EQ(queue.RemoveProject(1), 2u);
    EXPECT_EQ(shown(queue), (std::vector<std::string>{"B:2"}));
    EXPECT_EQ(queue.RemoveProject(7), 0u);
}

TEST(ProcessingQueue, TheListenerHearsEveryChangeAndNothingElse)
{
    ProcessingQueue queue;
    std::vector<size_t> sizes;
    // The listener reads the size when it is notified, so each recorded value is the size after a
    // change.
    queue.OnChanged([&] { sizes.push_back(queue.Entries().size()); });
    queue.Push(1, "A");
    queue.Push(2, "B");
    queue.RemoveProject(9); // nothing removed: no change
    queue.Top();
    queue.RemoveProject(1);
    queue.Clear();
    queue.Clear(); // already empty
    // There are four notifications: the two pushes give 1 and 2, removing project 1 gives 1, and
    // the first Clear gives 0. RemoveProject(9), Top() and the second Clear add none.
    EXPECT_EQ(sizes, (std::vector<size_t>{1, 2, 1, 0}));
    EXPECT_TRUE(queue.Empty());
}
