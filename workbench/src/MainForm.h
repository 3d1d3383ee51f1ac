#pragma once
// TMainForm: the workbench's main window. The project tree (ProjectTreePanel) on the left,
// the seven pages of the current project (TabPage classes) on the right. The window keeps
// the splitter, the page control and the routing of the pages' show and hide handlers, the
// current project's options, the processing queue, the two background workers, and closing.
// What the pages share is in PageContext.

#include "Dialogs.h"
#include "PageContext.h"
#include "SiteBrowser.h"
#include "TabPage.h"
#include "queue/ProcessingQueue.h"

#include <QWidget>

#include <array>
#include <filesystem>
#include <memory>
#include <stdexcept>

class ProjectOptions;
class ProjectProcessing;
class ProjectSettingsPage;
class ProjectTreePanel;
class QSplitter;
class QTabWidget;
class WindowFeedback;
class WindowPlacement;

namespace folio {
class ResidentOffice;
class TVtFTPSend;
class TVtProcessText;
} // namespace folio

struct MainFormOptions {
    // The program's own file: the settings file and the program folder derive from it.
    QString executablePath;
    // Null: Qt's own dialogs.
    std::shared_ptr<Dialogs> dialogs;
    // Makes the browser of the site page; empty: the window has no browser.
    SiteBrowserFactory browserFactory;
    // The program folder with "folioset.ini"; empty: the executable's folder.
    std::filesystem::path programFolder;
};

class TMainForm : public QWidget, private PageHost {
    Q_OBJECT
public:
    explicit TMainForm(MainFormOptions options, QWidget* parent = nullptr); // FormCreate
    ~TMainForm() override;                                                   // FormDestroy

    static QString Caption();
    // The caption with the current project's name in front (none: the caption alone).
    static QString CaptionFor(const QString& projectName);

    PageContext& Context() { return *context_; }
    ProjectTreePanel& Tree() override { return *tree_; }
    ProjectOptions& Options() { return *options_; }
    folio::ProcessingQueue& Queue() { return queue_; }
    ProjectSettingsPage& SettingsPage();
    // The page of a given class (each page class is used once).
    template <class P>
    P& Page()
    {
        for (auto& page : pages_)
            if (auto* p = dynamic_cast<P*>(page.get())) return *p;
        throw std::logic_error("no such page");
    }
    TabPage& PageAt(int index) override { return *pages_.at(index); }

    long long CurrentProjectId() const { return context_->CurrentProjectId(); }
    const QString& CurrentProjectName() const { return context_->CurrentProjectName(); }
    folio::TVtFTPSend& FTPSender() { return *ftpSender_; }
    folio::TVtProcessText& ProcessThread() { return *processThread_; }

    // PageHost: the routing of the pages' handlers and the current project's options.
    int ActivePage() const override { return activePage_; }
    void RunPageShow(int index) override;
    void RunPageHide(int index) override;
    void ActivatePage(int index) override;
    void ActivatePageAfterHide(int index) override;
    void LoadProjectOptions() override;
    void SaveProjectOptions() override;
    int AbzItemIndex() override;
    void SetAbzItemIndex(int index) override;
    void ResetProjectPages() override;

    QSplitter* Splitter1 = nullptr;
    QWidget* Panel1 = nullptr;
    QTabWidget* PageControl = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override; // FormClose
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildWindow(SiteBrowserFactory browserFactory);
    void PageChanged(int index);
    void FormResize();
    void ShowCurrentProjectInCaption();

    folio::ProcessingQueue queue_;
    PageContext* context_ = nullptr; // a child of the window
    ProjectTreePanel* tree_ = nullptr;
    WindowFeedback* feedback_ = nullptr; // a child of the window
    std::array<std::unique_ptr<TabPage>, kPageCount> pages_;
    std::unique_ptr<ProjectOptions> options_;
    std::unique_ptr<WindowPlacement> placement_;
    std::unique_ptr<folio::TVtFTPSend> ftpSender_;
    std::unique_ptr<ProjectProcessing> processing_;
    std::unique_ptr<folio::TVtProcessText> processThread_;
    std::unique_ptr<folio::ResidentOffice> residentOffice_; // the session's office for wordstrip
    int activePage_ = static_cast<int>(PageId::Project);
    bool pageLeftHidden_ = false; // the page being left has been hidden already
    bool shownOnce_ = false;
};
