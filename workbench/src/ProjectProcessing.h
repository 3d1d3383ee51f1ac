#pragma once
// Processing a project from the window: at once on the window's thread ("Обработать
// немедленно", ProcessBitBtnClick) or through the processing queue and the background
// worker ("Добавить проект в очередь обработки", AddToThreadQueueButtonClick). The worker's
// two steps on the queue, TakeNextProject and RemoveFinishedProject, run here on the
// window's thread while the worker waits for them.

#include "WindowFeedback.h"
#include "pipeline/ProcessProject.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class PageContext;
class ProjectSettingsPage;
class SourceFilesPage;

namespace folio {
class TVtProcessText;
}

class ProjectProcessing : public QObject {
    Q_OBJECT
public:
    ProjectProcessing(PageContext& context, ProjectSettingsPage& settingsPage, SourceFilesPage& filesPage);
    ~ProjectProcessing() override;

    void ProcessBitBtnClick();
    void AddToThreadQueueButtonClick();

    // The background worker, parked, wired to this window's queue.
    std::unique_ptr<folio::TVtProcessText> MakeWorker();
    // The window is going: the worker no longer waits for the window's thread.
    void Closing() { closing_ = true; }

    // Window's thread.
    std::optional<folio::WorkerProject> TakeNextProject();
    void RemoveFinishedProject(const folio::WorkerProject& project);

    // How long a converter may run before it is ended.
    static constexpr std::chrono::minutes kConverterBound{5};

private:
    void BuildOutputs(const std::string& projectFolder, const std::string& basename, WindowFeedback::Busy& busy);
    void ReportWorkerProblem(long long projectId, const QString& text);
    // The status bar says what the worker made of a project (window's thread, later).
    void ReportWorkerOutcome(long long projectId, const folio::ProjectOutcome& outcome);
    // A queued project's name as it stood in the queue, in guillemets (window's thread).
    QString QueuedName(long long projectId) const;
    // Runs fn on the window's thread and waits for it; nothing when the window is closing.
    template <class T>
    std::optional<T> OnWindowThread(std::function<T()> fn);

    PageContext& context_;
    ProjectSettingsPage& settingsPage_;
    SourceFilesPage& filesPage_;
    folio::TVtProcessText* worker_ = nullptr;
    std::atomic<bool> closing_{false};
    std::map<long long, QString> queuedNames_; // by project id, as taken from the queue
};
