#include "workers/VtProcessText.h"

#include <exception>

namespace folio {

TVtProcessText::TVtProcessText(TakeNextProject takeNext, ProcessProject process,
                               RemoveFinishedProject removeFinished, ReportFailure reportFailure)
    : takeNext_(std::move(takeNext)), process_(std::move(process)), removeFinished_(std::move(removeFinished)),
      reportFailure_(std::move(reportFailure))
{
}

TVtProcessText::~TVtProcessText() { Stop(); }

void TVtProcessText::Step()
{
    const std::optional<WorkerProject> project = takeNext_ ? takeNext_() : std::nullopt;
    if (!project || project->projectId <= 0) {
        SuspendSelf();
        return;
    }
    try {
        if (process_) process_(*project, [this] { return StopRequested(); });
    } catch (const std::exception& e) {
        if (reportFailure_) reportFailure_(*project, e.what());
    } catch (...) {
        if (reportFailure_) reportFailure_(*project, "неизвестная ошибка");
    }
    // A stop request may have cut the project short; the window is going away then and its
    // queue with it.
    if (removeFinished_ && !StopRequested()) removeFinished_(*project);
}

} // namespace folio
