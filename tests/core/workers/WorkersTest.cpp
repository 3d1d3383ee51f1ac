/*
 * Exercises the two worker threads from outside: a processing worker built from a fetch callback
 * and a process callback, and a sender given a job file. A started worker stays parked until
 * Resume, then runs until fetch gives nothing and parks again, which Suspended() reports. Running
 * work learns of Stop only through the stop callback it polls.
 */
#include "workers/VtFTPSend.h"
#include "workers/VtProcessText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Generous: a loaded CI machine may starve the worker for a while.
template <class Pred>
bool waitFor(Pred pred)
{
    // At least ten seconds of 1 ms polls, since each sleep may run longer under load.
    for (int i = 0; i < 10000; ++i) {
        if (pred()) return true;
        std::this_thread::sleep_for(1ms);
    }
    // One last check, so a condition that became true during the final sleep still counts.
    return pred();
}

} // namespace

TEST(Workers, ProcessingWorkerTakesEveryQueuedProjectThenParks)
{
    std::mutex m;
    std::deque<long long> queue{3, 1, 2};
    std::vector<long long> done;
    folio::TVtProcessText worker(
        [&]() -> std::optional<folio::WorkerProject> {
            std::lock_guard lock(m);
            if (queue.empty()) return std::nullopt;
            folio::WorkerProject next;
            // Taking from the back turns {3, 1, 2} into 2, 1, 3, the order the final check
            // expects.
            next.projectId = queue.back(); // the newest first
            queue.pop_back();
            return next;
        },
        [&](const folio::WorkerProject& project, const std::function<bool()>&) {
            std::lock_guard lock(m);
            done.push_back(project.projectId);
        });
    worker.Start();
    // Without Resume the worker must stay parked and process nothing.
    std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(worker.Suspended());
    EXPECT_TRUE(done.empty()); // parked until resumed

    worker.Resume();
    ASSERT_TRUE(waitFor([&] { return worker.Suspended(); }));
    std::lock_guard lock(m);
    EXPECT_EQ(done, (std::vector<long long>{2, 1, 3}));
}

TEST(Workers, AResumeDuringTheLastStepIsNotLost)
{
    // Many rounds of: the worker finds the queue empty while the owner queues and resumes.
    std::atomic<int> queued{0}, taken{0};
    folio::TVtProcessText worker(
        [&]() -> std::optional<folio::WorkerProject> {
            // The worker finds nothing while the loop below may still be queuing, so a Resume
            // arriving as it parks must still wake it.
            if (taken.load() >= queued.load()) return std::nullopt;
            folio::WorkerProject next;
            next.projectId = ++taken;
            return next;
        },
        [](const folio::WorkerProject&, const std::function<bool()>&) {});
    worker.Start();
    for (int i = 0; i < 2000; ++i) {
        ++queued;
        worker.Resume();
    }
    ASSERT_TRUE(waitFor([&] { return taken.load() == 2000 && worker.Suspended(); }));
}

TEST(Workers, StopEndsAWorkerInTheMiddleOfItsWorkAtTheNextCheck)
{
    std::atomic<int> filesWritten{0};
    std::atomic<bool> sawStop{false};
    folio::TVtFTPSend sender(
        [&](const std::string&, const std::function<bool()>& stop) {
            for (int i = 0; i < 100000; ++i) {
                if (stop()) {
                    sawStop = true;
                    return;
                }
                ++filesWritten;
                std::this_thread::sleep_for(1ms);
            }
        },
        nullptr);
    sender.Start();
    sender.SetJob("job.zip");
    sender.Resume();
    ASSERT_TRUE(waitFor([&] { return filesWritten.load() > 3; }));
    sender.Stop();
    // Read right after Stop returns, so Stop must wait for the work to notice.
    EXPECT_TRUE(sawStop);
    sender.Stop(); // twice is harmless
}
