/*
 * Runs a project's processing in one of two ways. The immediate way runs on the window's thread:
 * it saves the page's options, turns the source into the processed text, marks the project
 * processed in its config, then builds the PDB, ZIP, zTXT and e-book outputs, with each slow step
 * run through WindowFeedback::RunPainted. The queued way saves the options, pushes the project
 * onto the processing queue and lets go of it. The worker from MakeWorker then takes and removes
 * projects through calls made with OnWindowThread, and its reports reach the window as queued
 * calls.
 */
#include "ProjectProcessing.h"

#include "Cp1251Text.h"
#include "Dialogs.h"
#include "FlatCheckBox.h"
#include "PageContext.h"
#include "ProjectSettingsPage.h"
#include "SourceFilesPage.h"
#include "WaitCursor.h"
#include "WindowFeedback.h"

#include "ebook/EbookBuilders.h"
#include "io/Error.h"
#include "pipeline/Basename.h"
#include "pipeline/OutputBuilders.h"
#include "pipeline/ProcessingOptions.h"
#include "pipeline/TextPipeline.h"
#include "queue/ProcessingQueue.h"
#include "settings/AppSettings.h"
#include "text/FileNameText.h"
#include "workers/VtProcessText.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <filesystem>
#include <future>

namespace {

// Shown both when the config names no source that opens and when reading stops partway; in either
// case processing goes on with an empty source.
const QString kNoSource =
    QStringLiteral("Не задан  файл-источник. Совесть имейте, а? Столько уже сделал и облом...");

// The button disabled for the time of a scope, enabled again on every way out.
class DisabledButton {
public:
    // Disabling in the constructor and enabling in the destructor makes the button usable again
    // even when a step throws; copying is deleted so no copy can enable it a second time.
    explicit DisabledButton(QPushButton* button) : button_(button) { button_->setEnabled(false); }
    ~DisabledButton() { button_->setEnabled(true); }
    DisabledButton(const DisabledButton&) = delete;
    DisabledButton& operator=(const DisabledButton&) = delete;

private:
    QPushButton* button_;
};

// For a converter run beside the window's thread (WindowFeedback::RunPainted).
folio::ChildWait ConverterWait()
{
    // Only the bound is set; the worker's wait in MakeWorker also passes its stop function.
    folio::ChildWait wait;
    wait.bound = ProjectProcessing::kConverterBound;
    return wait;
}

// Keeps only each file's last path part, converted for display, e.g. {"d/book.pdb", "d/book.zip"}
// gives "book.pdb, book.zip".
QString FileNames(const std::vector<std::string>& files)
{
    QStringList names;
    for (const std::string& file : files)
        names << QString::fromStdString(folio::FileNameToUtf8(std::filesystem::path(file).filename().string()));
    return names.join(QStringLiteral(", "));
}

} // namespace

ProjectProcessing::ProjectProcessing(PageContext& context, ProjectSettingsPage& settingsPage, SourceFilesPage& filesPage)
    : context_(context), settingsPage_(settingsPage), filesPage_(filesPage)
{
    connect(settingsPage_.ProcessBitBtn, &QPushButton::clicked, this,
            [this] { context_.RunHandler([this] { ProcessBitBtnClick(); }); });
    connect(settingsPage_.AddToThreadQueueButton, &QPushButton::clicked, this,
            [this] { context_.RunHandler([this] { AddToThreadQueueButtonClick(); }); });
}

// Setting the flag also ends any wait in OnWindowThread, which polls it, so a worker blocked on
// this object returns with nothing.
ProjectProcessing::~ProjectProcessing() { closing_ = true; }

void ProjectProcessing::ProcessBitBtnClick()
{
    // An id of zero or below means no project is current, and nothing happens.
    const long long id = context_.CurrentProjectId();
    if (id <= 0) return;
    PageHost& host = context_.Host();
    host.RunPageHide(static_cast<int>(PageId::Project)); // the replacement grids into their tables
    const std::string folder = context_.RequireProjectFolder();
    const std::string configFile = folder + std::string(folio::projectkeys::ConfigFileName);

    // A missing ProcessCB box counts as not processed, so processing runs without asking; when the
    // box is checked and the editor declines, again is false and only the outputs are rebuilt.
    const auto* processed = context_.Window()->findChild<TfsCheckBox*>(QStringLiteral("ProcessCB"));
    const bool again = !(processed && processed->isChecked()) ||
                       context_.GetDialogs().Confirm(context_.Window(), QStringLiteral("Проект уже обработан. Повторить обработку?"));
    std::string basename;
    if (again) {
        // Prepared before the button is disabled: a failure shows its message and returns with the
        // window untouched.
        const folio::BasenameResult made =
            folio::PrepareBasename(context_.DatabaseFolder(), folder, ToCp1251(context_.CurrentProjectName()));
        if (!made.ok) {
            context_.GetDialogs().ShowMessage(context_.Window(), QString::fromUtf8(made.message.c_str()));
            return;
        }
        basename = made.basename;
    }

    // In this order the busy state and the cursor are undone before the button is enabled again on
    // the way out.
    DisabledButton button(settingsPage_.ProcessBitBtn);
    WaitCursor cursor;
    WindowFeedback& feedback = context_.Feedback();
    WindowFeedback::Busy busy(feedback);
    if (again) {
        // The options as the page shows them.
        host.SaveProjectOptions();
        // Read only after the save above, so ReadStored sees the choices the page shows.
        const folio::IniFile config(configFile);
        const folio::ProcessingOptions options = folio::ProcessingOptions::ReadStored(config);
        busy.Step(QStringLiteral("Обработка текста"));
        const std::string name = Read(config, folio::projectkeys::Source);
        const std::uint64_t maxSourceBytes = folio::MaxSourceBytes(context_.Settings());
        // An empty source name and a folio::Error while opening both give no stream.
        std::optional<folio::SourceStream> source = feedback.RunPainted([&]() -> std::optional<folio::SourceStream> {
            try {
                if (name.empty()) return std::nullopt;
                return std::optional<folio::SourceStream>(std::in_place, folder + name, maxSourceBytes);
            } catch (const folio::Error&) {
                return std::nullopt;
            }
        });
        // The default-constructed stream takes the place of the source, and the text file is still
        // written from it.
        if (!source) {
            context_.GetDialogs().ShowMessage(context_.Window(), kNoSource);
            source.emplace();
        }
        const std::string dbFolder = context_.DatabaseFolder();
        const std::string textFile = folder + basename + ".txt";
        // Only a folio::Error after which the source reports a read failure becomes false; any
        // other error propagates out of the handler, and the guards above undo the busy state.
        const bool readToTheEnd = feedback.RunPainted([&] {
            try {
                folio::WriteProcessedText(*source, options, folder, dbFolder, textFile);
            } catch (const folio::Error&) {
                if (!source->ReadFailed()) throw;
                return false;
            }
            return true;
        });
        if (!readToTheEnd) { // as a source that could not be read at all
            context_.GetDialogs().ShowMessage(context_.Window(), kNoSource);
            source.emplace();
            // This second run has no catch: an error here propagates.
            feedback.RunPainted([&] { folio::WriteProcessedText(*source, options, folder, dbFolder, textFile); });
        }
        // The editor's changes reach the file before ProcessCB is written straight into [options],
        // and the load afterwards makes the page show it checked.
        host.SaveProjectOptions();
        folio::IniFile(configFile).WriteBool(folio::projectkeys::Options, "ProcessCB", true);
        host.LoadProjectOptions();
    }
    // Reached on both paths; when again is false this is the only save before building.
    host.SaveProjectOptions();
    // The book carries this project's title, whatever the files page showed last.
    filesPage_.Title->UpdateTitle(false);
    // The base name is read back from the config, not taken from basename, which is still empty
    // when again is false.
    BuildOutputs(folder, Read(folio::IniFile(configFile), folio::projectkeys::BaseName), busy);
    // The load makes the page show the state flags that building may have written into the config.
    host.LoadProjectOptions();
}

void ProjectProcessing::BuildOutputs(const std::string& folder, const std::string& basename, WindowFeedback::Busy& busy)
{
    // The PDB, ZIP and zTXT choices come from this project's check boxes; the converters and the
    // e-book switches come from the application settings.
    const folio::Folders folders = context_.CurrentFolders();
    const folio::OutputTarget target{folder, folders.jobs, folders.program, basename};
    const std::string title = ToCp1251(filesPage_.TitleEdit->text());
    // A box not found under the window counts as unchecked.
    const auto box = [&](const char* name) {
        const auto* b = context_.Window()->findChild<TfsCheckBox*>(QString::fromLatin1(name));
        return b && b->isChecked();
    };
    // Only results that were not built are reported, each in its own message.
    const auto show = [&](const folio::BuildResult& r) {
        if (!r.Built()) context_.GetDialogs().ShowMessage(context_.Window(), QString::fromUtf8(r.FullMessage().c_str()));
    };
    folio::OutputRequest request;
    request.pdb = box("CreatePDBCB");
    request.zip = box("CreateZIPCB");
    request.ztxt = box("CreateWSLCB");
    request.pdbMaker = Read(context_.Settings(), folio::appkeys::ConvertersPdbMaker);
    request.ztxtMaker = Read(context_.Settings(), folio::appkeys::ConvertersZtxtMaker);
    request.title = title;
    WindowFeedback& feedback = context_.Feedback();
    // The converters run while the archive is compressed: one step for the three.
    QStringList outputs;
    if (request.pdb) outputs << QStringLiteral("PDB");
    if (request.zip) outputs << QStringLiteral("ZIP");
    if (request.ztxt) outputs << QStringLiteral("zTXT");
    // E.g. with PDB and zTXT checked the single step reads "PDB, zTXT"; with none checked no step
    // is shown, though folio::BuildOutputs still runs.
    if (!outputs.isEmpty()) busy.Step(outputs.join(QStringLiteral(", ")));
    for (const folio::BuildResult& r : feedback.RunPainted([&] { return folio::BuildOutputs(target, request, ConverterWait()); }))
        show(r);
    const folio::EbookSwitches switches = folio::ReadEbookSwitches(context_.Settings());
    QStringList books;
    if (switches.epub) books << QStringLiteral("EPUB");
    if (switches.fb2) books << QStringLiteral("FB2");
    if (!books.isEmpty()) busy.Step(books.join(QStringLiteral(", ")));
    const std::string dbFolder = context_.DatabaseFolder();
    const std::string projectName = ToCp1251(context_.CurrentProjectName());
    const folio::EbookBuilds built =
        feedback.RunPainted([&] { return folio::BuildEbooks(target, switches, dbFolder, projectName); });
    for (const folio::BuildResult& r : built.results) show(r);
    // The note, when there is one, follows every result's message.
    if (!built.note.empty()) context_.GetDialogs().ShowMessage(context_.Window(), QString::fromUtf8(built.note.c_str()));
}

void ProjectProcessing::AddToThreadQueueButtonClick()
{
    const long long id = context_.CurrentProjectId();
    if (id <= 0) return;
    // The worker reads the replacement tables from the files: the grids go there first.
    context_.Host().RunPageHide(static_cast<int>(PageId::Project));
    // WorkerProject carries folders and settings only, so the page's options must be in the config
    // before the project is queued.
    context_.Host().SaveProjectOptions();
    const folio::BasenameResult made = folio::PrepareBasename(context_.DatabaseFolder(), context_.RequireProjectFolder(),
                                                              ToCp1251(context_.CurrentProjectName()));
    // When the base name cannot be prepared, the project is not queued and stays current.
    if (!made.ok) {
        context_.GetDialogs().ShowMessage(context_.Window(), QString::fromUtf8(made.message.c_str()));
        return;
    }
    context_.Queue().Push(id, ToCp1251(context_.CurrentProjectName()));
    // worker_ stays null until MakeWorker has run; until then the project only waits in the queue.
    if (worker_) worker_->Resume();
    // The window lets go of the project while it waits and is processed.
    context_.SetCurrentProject(0, QString());
    if (auto* tree = context_.Window()->findChild<QTreeWidget*>(QStringLiteral("ProjectTreeView"))) {
        tree->collapseAll();
        // No node stays highlighted as if its project were still open.
        tree->clearSelection();
        tree->setCurrentItem(nullptr);
    }
}

std::optional<folio::WorkerProject> ProjectProcessing::TakeNextProject()
{
    // Top only looks: the entry stays queued while the worker processes it and leaves only in
    // RemoveFinishedProject, so the tree keeps the project's node folded all that time.
    const std::optional<folio::QueueEntry> top = context_.Queue().Top();
    if (!top) return std::nullopt;
    const folio::Folders folders = context_.CurrentFolders();
    folio::WorkerProject project;
    project.projectId = top->project.id;
    project.projectFolder = context_.ProjectFolder(project.projectId);
    project.dbFolder = context_.DatabaseFolder();
    project.programFolder = folders.program;
    project.jobFolder = folders.jobs;
    project.pdbMaker = Read(context_.Settings(), folio::appkeys::ConvertersPdbMaker);
    project.ebooks = folio::ReadEbookSwitches(context_.Settings());
    project.maxSourceBytes = folio::MaxSourceBytes(context_.Settings());
    // The name is kept after the entry leaves the queue, so later reports can still name the
    // project.
    queuedNames_[project.projectId] = FromCp1251(top->name);
    return project;
}

void ProjectProcessing::RemoveFinishedProject(const folio::WorkerProject& project)
{
    context_.Queue().RemoveProject(project.projectId);
}

QString ProjectProcessing::QueuedName(long long projectId) const
{
    const auto found = queuedNames_.find(projectId);
    // An id never taken from the queue shows as its number, e.g. 42 gives «42».
    return QStringLiteral("«") + (found != queuedNames_.end() ? found->second : QString::number(projectId)) +
           QStringLiteral("»");
}

// Called from the worker's thread; projectId and text are copied into the queued call, which shows
// the error later on the window's thread.
void ProjectProcessing::ReportWorkerProblem(long long projectId, const QString& text)
{
    // Not modal for the worker: it goes on with the queue while the editor reads.
    QMetaObject::invokeMethod(
        this,
        [this, projectId, text] {
            context_.GetDialogs().ShowError(context_.Window(),
                                            QStringLiteral("Фоновая обработка проекта %1: %2").arg(QueuedName(projectId), text));
        },
        Qt::QueuedConnection);
}

void ProjectProcessing::ReportWorkerOutcome(long long projectId, const folio::ProjectOutcome& outcome)
{
    // The outcome is copied into the lambda because the caller's object may be gone by the time
    // the queued call runs.
    QMetaObject::invokeMethod(
        this,
        [this, projectId, outcome] {
            const QString project = QStringLiteral("Проект ") + QueuedName(projectId);
            switch (outcome.status) {
            case folio::ProjectOutcome::Status::Processed:
                context_.Feedback().ShowStatus(project + QStringLiteral(" обработан: ") + FileNames(outcome.made));
                break;
            // Every status other than Processed is reported with the outcome's reason.
            default:
                context_.Feedback().ShowStatus(project + QStringLiteral(" снят с очереди без обработки: ") +
                                               QString::fromUtf8(outcome.reason.c_str()));
                break;
            }
        },
        Qt::QueuedConnection);
}

template <class T>
std::optional<T> ProjectProcessing::OnWindowThread(std::function<T()> fn)
{
    // The promise is shared because both the queued lambda and the waiting thread hold it, and the
    // lambda may still run after this function has returned on closing.
    auto promise = std::make_shared<std::promise<T>>();
    std::future<T> result = promise->get_future();
    // Queued to this object: if the window goes first, the call is dropped with it.
    QMetaObject::invokeMethod(
        this,
        [promise, fn = std::move(fn)] {
            try {
                // An exception from fn is stored and rethrown on the waiting thread by
                // result.get().
                promise->set_value(fn());
            } catch (...) {
                promise->set_exception(std::current_exception());
            }
        },
        Qt::QueuedConnection);
    // Polls every 50 ms, so a close is noticed even when the queued call never runs.
    while (result.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
        if (closing_) return std::nullopt;
    return result.get();
}

std::unique_ptr<folio::TVtProcessText> ProjectProcessing::MakeWorker()
{
    auto worker = std::make_unique<folio::TVtProcessText>(
        [this]() -> std::optional<folio::WorkerProject> {
            // OnWindowThread wraps the result once more: an outer empty means the window is
            // closing, an inner empty means the queue has nothing; the worker gets nullopt in both
            // cases.
            auto next = OnWindowThread<std::optional<folio::WorkerProject>>([this] { return TakeNextProject(); });
            return next ? *next : std::nullopt;
        },
        [this](const folio::WorkerProject& project, const std::function<bool()>& stop) {
            // Runs on the worker's thread; the worker's stop function goes to the converters' wait
            // along with the bound.
            folio::ChildWait wait;
            wait.bound = kConverterBound;
            wait.stop = stop;
            const folio::ProjectOutcome outcome = folio::ProcessProject(project, wait);
            // The outcome comes first, then each failure and each note as its own error dialog,
            // all queued to the window in this order.
            ReportWorkerOutcome(project.projectId, outcome);
            for (const std::string& failure : outcome.failures)
                ReportWorkerProblem(project.projectId, QString::fromUtf8(failure.c_str()));
            for (const std::string& note : outcome.notes)
                ReportWorkerProblem(project.projectId, QString::fromUtf8(note.c_str()));
        },
        [this](const folio::WorkerProject& project) {
            // The result is ignored: when the window is closing, the entry is not removed.
            OnWindowThread<bool>([this, project] {
                RemoveFinishedProject(project);
                return true;
            });
        },
        [this](const folio::WorkerProject& project, const std::string& message) {
            ReportWorkerProblem(project.projectId, QString::fromUtf8(message.c_str()));
        });
    // worker_ does not own the worker; the returned pointer does, and AddToThreadQueueButtonClick
    // resumes it through worker_.
    worker_ = worker.get();
    return worker;
}
