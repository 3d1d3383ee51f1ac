#include "MainForm.h"

#include "AuthorsPage.h"
#include "CitationPage.h"
#include "DescriptionPage.h"
#include "EmptyTreeHint.h"
#include "GenresSeriesPage.h"
#include "ProjectOptions.h"
#include "ProjectProcessing.h"
#include "ProjectSettingsPage.h"
#include "ProjectTreePanel.h"
#include "ReplacementGrid.h"
#include "SitePage.h"
#include "SourceFilesPage.h"
#include "io/TemporaryFiles.h"
#include "pipeline/ResidentOffice.h"
#include "text/FileNameText.h"
#include "WindowFeedback.h"
#include "WindowPlacement.h"
#include "workers/VtFTPSend.h"
#include "workers/VtProcessText.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QStatusBar>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The book site's domain in the window caption: a reserved example domain.
constexpr const char* kSiteDomain = "example.org";

} // namespace

QString TMainForm::Caption()
{
    return QString::fromLatin1(kSiteDomain) + QStringLiteral(" - система подготовки книг. версия 2.0(rev. 01.12.2003)");
}

QString TMainForm::CaptionFor(const QString& projectName)
{
    return projectName.isEmpty() ? Caption() : projectName + QStringLiteral(" — ") + Caption();
}

void TMainForm::ShowCurrentProjectInCaption()
{
    setWindowTitle(CaptionFor(CurrentProjectId() > 0 ? CurrentProjectName() : QString()));
}

TMainForm::TMainForm(MainFormOptions options, QWidget* parent) : QWidget(parent)
{
    // 1. The application settings file in the program folder.
    context_ = new PageContext(this, options.dialogs ? options.dialogs : std::make_shared<QtDialogs>(),
                               options.executablePath.toStdString(), queue_, options.programFolder);
    context_->SetHost(this);
    BuildWindow(std::move(options.browserFactory));
    // Where the editor left the window last time.
    placement_ = std::make_unique<WindowPlacement>(this, Splitter1, context_->Settings());
    context_->RunHandler([this] { placement_->Restore(); });
    // 2.
    PageControl->setCurrentIndex(static_cast<int>(PageId::Project));
    activePage_ = static_cast<int>(PageId::Project);
    // 3.-4. The database folder is fixed now.
    context_->RunHandler([this] { context_->FixDatabaseFolder(); });
    // What writers killed mid-write left beside the settings file, the tables and the jobs.
    folio::RemoveTemporariesOfGoneWriters(context_->ProgramFolder());
    if (!context_->DatabaseFolder().empty()) folio::RemoveTemporariesOfGoneWriters(context_->DatabaseFolder());
    context_->RunHandler([this] { folio::RemoveTemporariesOfGoneWriters(context_->CurrentFolders().jobs); });
    // 5. The ZIP support is linked into the program: there is nothing to load.
    // 6.-7.
    context_->SetCurrentProject(0, QString());
    context_->RunHandler([this] { tree_->LoadProjectTree(); });
    // 8.
    if (CurrentProjectId() > 0) context_->RunHandler([this] { LoadProjectOptions(); });
    // 9. Both workers are parked until the work they serve resumes them.
    ftpSender_ = std::make_unique<folio::TVtFTPSend>();
    ftpSender_->Start();
    Page<SitePage>().SetSender(ftpSender_.get());
    // 10. The grids' column titles are set when the settings page is built.
    // 11.
    processThread_ = processing_->MakeWorker();
    processThread_->Start();
    // One office for the whole session's Word documents (started at the first of them).
    residentOffice_ = folio::ResidentOffice::StartForSession(context_->ProgramFolder());
}

TMainForm::~TMainForm()
{
    // Both workers end at their next check; a file operation in progress completes first.
    ftpSender_.reset();
    processing_->Closing();
    processThread_.reset();
    // The queue's entries go with it; the list that showed them goes with the window.
    queue_.OnChanged(nullptr);
    queue_.Clear();
    residentOffice_.reset();
}

void TMainForm::BuildWindow(SiteBrowserFactory browserFactory)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(Caption());
    // The workbench's dense pages were laid out for a small UI font.
    QFont small = font();
    small.setPointSizeF(std::min<qreal>(small.pointSizeF(), 9));
    setFont(small);
    resize(812, 512);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    feedback_ = new WindowFeedback(this);
    context_->SetFeedback(feedback_);
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(5);
    Splitter1->setChildrenCollapsible(false);
    layout->addWidget(Splitter1);

    tree_ = new ProjectTreePanel(*context_);
    Splitter1->addWidget(tree_->ProjectTreeView);
    new EmptyTreeHint(tree_->ProjectTreeView,
                      [this] { return QString::fromStdString(folio::FileNameToUtf8(context_->CurrentFolders().source)); });

    Panel1 = new QWidget;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    PageControl = new QTabWidget;
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setDocumentMode(true); // flat tabs
    PageControl->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 3px 3px; }"));
    // All seven tabs stay in view at the window's 812 pixels: no scrolling tab row.
    QFont tabFont = small;
    tabFont.setPointSizeF(std::min<qreal>(tabFont.pointSizeF(), 8));
    PageControl->tabBar()->setFont(tabFont);
    PageControl->tabBar()->setUsesScrollButtons(false);
    PageControl->tabBar()->setElideMode(Qt::ElideRight);
    panelLayout->addWidget(PageControl);
    Splitter1->addWidget(Panel1);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({265, 812 - 265 - 5});

    pages_ = {std::make_unique<ProjectSettingsPage>(*context_),
              std::make_unique<SourceFilesPage>(*context_),
              std::make_unique<AuthorsPage>(*context_),
              std::make_unique<GenresSeriesPage>(*context_),
              std::make_unique<DescriptionPage>(*context_),
              std::make_unique<CitationPage>(*context_),
              std::make_unique<SitePage>(*context_, std::move(browserFactory))};
    for (auto& page : pages_) PageControl->addTab(page->Sheet(), page->Caption());
    connect(PageControl, &QTabWidget::currentChanged, this, &TMainForm::PageChanged);

    layout->addWidget(feedback_->MainStatusBar);
    layout->setStretchFactor(Splitter1, 1); // the status bar keeps its own height
    // Renames and closings come as list changes, a new current project as its own signal.
    connect(context_, &PageContext::currentProjectChanged, this, &TMainForm::ShowCurrentProjectInCaption);
    connect(context_, &PageContext::projectListChanged, this, &TMainForm::ShowCurrentProjectInCaption);

    options_ = std::make_unique<ProjectOptions>(*context_, this, SettingsPage());
    processing_ = std::make_unique<ProjectProcessing>(
        *context_, SettingsPage(), static_cast<SourceFilesPage&>(*pages_[static_cast<int>(PageId::Files)]));
}

ProjectSettingsPage& TMainForm::SettingsPage()
{
    return static_cast<ProjectSettingsPage&>(*pages_[static_cast<int>(PageId::Project)]);
}

void TMainForm::LoadProjectOptions()
{
    options_->LoadProjectOptions();
}

void TMainForm::SaveProjectOptions()
{
    options_->SaveProjectOptions();
}

int TMainForm::AbzItemIndex()
{
    return SettingsPage().AbzItemIndex();
}

void TMainForm::SetAbzItemIndex(int index)
{
    SettingsPage().SetAbzItemIndex(index);
}

void TMainForm::ResetProjectPages()
{
    for (auto& page : pages_) page->Reset();
    options_->Reset();
}

void TMainForm::PageChanged(int index)
{
    const int previous = activePage_;
    activePage_ = index;
    if (previous != index && !pageLeftHidden_) context_->RunHandler([&] { RunPageHide(previous); });
    context_->RunHandler([&] { RunPageShow(index); });
}

void TMainForm::ActivatePageAfterHide(int index)
{
    if (index == activePage_) {
        RunPageShow(index);
        return;
    }
    pageLeftHidden_ = true;
    PageControl->setCurrentIndex(index); // runs this page's show
    pageLeftHidden_ = false;
}

void TMainForm::ActivatePage(int index)
{
    if (index == activePage_) {
        // Already active: reload it for the project now current.
        RunPageHide(index);
        PageControl->setCurrentIndex(index);
        RunPageShow(index);
    } else {
        PageControl->setCurrentIndex(index); // runs the old page's hide and this page's show
    }
}

void TMainForm::RunPageShow(int index)
{
    if (index >= 0 && index < kPageCount) pages_[index]->Show();
}

void TMainForm::RunPageHide(int index)
{
    if (index >= 0 && index < kPageCount) pages_[index]->Hide();
}

void TMainForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The active page is shown for the first time with the window: fill it.
    if (!shownOnce_) {
        shownOnce_ = true;
        placement_->Shown();
        context_->RunHandler([this] { RunPageShow(activePage_); });
        // With no project yet the keys of the tree are the way in (EmptyTreeHint).
        if (tree_->ProjectTreeView->topLevelItemCount() == 0) tree_->ProjectTreeView->setFocus();
    }
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TMainForm::FormResize()
{
    SettingsPage().BeforePanel->FitColumns();
    SettingsPage().AfterPanel->FitColumns();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    if (CurrentProjectId() > 0) {
        try {
            SaveProjectOptions();
            RunPageHide(activePage_);
        } catch (...) {
            context_->GetDialogs().ShowMessage(this,
                                               QStringLiteral("Странные траблы про сохранении статуса проектов..."));
        }
    }
    // A send under way, in its login or between two jobs too, ends now.
    Page<SitePage>().WindowClosing();
    // The window's place is a convenience, not the editor's data: a settings file that
    // cannot be written (a read-only program folder) must not stop the window from closing.
    try {
        placement_->Save();
    } catch (const std::exception&) {
    }
    event->accept();
}
