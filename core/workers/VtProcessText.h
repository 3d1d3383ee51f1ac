#pragma once
// TVtProcessText: the background processing worker. It takes queued projects one by one,
// newest first, and processes them; with nothing queued it parks itself. The queue belongs
// to the window: taking the next project (and copying what processing needs) and removing
// a finished one are callbacks that the owner runs on its own thread, waiting for them.

#include "pipeline/ProcessProject.h"
#include "workers/ParkedThread.h"

#include <functional>
#include <optional>
#include <string>

namespace folio {

class TVtProcessText : public ParkedThread {
public:
    // The next queued project with its folders and converter copied; empty when the queue
    // is empty. Set by the owner before the first Resume().
    using TakeNextProject = std::function<std::optional<WorkerProject>()>;
    // Processes one project; must return between file operations when `stop` says so.
    using ProcessProject = std::function<void(const WorkerProject& project, const std::function<bool()>& stop)>;
    // Removes every queue item of the finished (or dropped, or failed) project.
    using RemoveFinishedProject = std::function<void(const WorkerProject& project)>;
    // Told when processing a project threw: the project ends there, the queue goes on.
    using ReportFailure = std::function<void(const WorkerProject& project, const std::string& message)>;

    TVtProcessText(TakeNextProject takeNext, ProcessProject process, RemoveFinishedProject removeFinished = {},
                   ReportFailure reportFailure = {});
    ~TVtProcessText() override;

protected:
    void Step() override;

private:
    TakeNextProject takeNext_;
    ProcessProject process_;
    RemoveFinishedProject removeFinished_;
    ReportFailure reportFailure_;
};

} // namespace folio
