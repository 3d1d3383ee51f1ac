#pragma once
// PageContext: what the main window shares with its tree panel and its pages. The dialogs,
// the settings file, the folders, the current project (id, name, folder), the processing
// queue, the handler runner that shows failures, the projects' choice from the reference
// lists that the metadata pages and the tree share (ChoiceModel), and the window's own
// operations that pages call (options, page routing) through PageHost.
//
// Signals tell the panels what changed: the rows of "projects.tbl" (added, deleted,
// renamed, closed) and the current project.

#include "Dialogs.h"
#include "metadata/ChoiceModel.h"
#include "settings/Folders.h"
#include "settings/IniFile.h"

#include <QObject>
#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class ProjectTreePanel;
class QWidget;
class TabPage;
class WindowFeedback;

namespace folio {
class ProcessingQueue;
}

// The main window's operations that its panels and pages run.
class PageHost {
public:
    virtual ~PageHost() = default;
    // The index of the active page (PageId).
    virtual int ActivePage() const = 0;
    virtual TabPage& PageAt(int index) = 0;
    // The project tree (the metadata pages keep its "Автор", "Жанр" and "Серия" groups).
    virtual ProjectTreePanel& Tree() = 0;
    // The show or hide handler of a page.
    virtual void RunPageShow(int index) = 0;
    virtual void RunPageHide(int index) = 0;
    // Makes a page active; an already active page is hidden and shown again, so that it is
    // reloaded for the project now current.
    virtual void ActivatePage(int index) = 0;
    // Makes a page active and shows it when the active page's hide handler has run already.
    virtual void ActivatePageAfterHide(int index) = 0;
    // The current project's stored check boxes and paragraph choice, from and to "project.cfg".
    virtual void LoadProjectOptions() = 0;
    virtual void SaveProjectOptions() = 0;
    // The paragraph recognition chosen on the settings page (AbzRadioGroup: -1 none, 0..2).
    virtual int AbzItemIndex() = 0;
    virtual void SetAbzItemIndex(int index) = 0;
    // Clears every page after the last project went (marks, memos, options to a new project's).
    virtual void ResetProjectPages() = 0;
};

class PageContext : public QObject {
    Q_OBJECT
public:
    // The program folder is the executable's own unless one is given (ProgramFolder.h).
    PageContext(QWidget* window, std::shared_ptr<Dialogs> dialogs, const std::filesystem::path& executable,
                folio::ProcessingQueue& queue, const std::filesystem::path& programFolder = {});

    // The window the dialogs belong to.
    QWidget* Window() const { return window_; }
    Dialogs& GetDialogs() { return *dialogs_; }
    folio::IniFile& Settings() { return settings_; }
    folio::ProcessingQueue& Queue() { return queue_; }
    folio::ChoiceModel& Choice() { return choice_; }
    PageHost& Host() { return *host_; }
    void SetHost(PageHost* host) { host_ = host; }
    // The window's status bar and busy indicator.
    WindowFeedback& Feedback() { return *feedback_; }
    void SetFeedback(WindowFeedback* feedback) { feedback_ = feedback; }

    const std::string& ProgramFolder() const { return programFolder_; }
    // Fixed at start-up (FixDatabaseFolder); empty before.
    const std::string& DatabaseFolder() const { return databaseFolder_; }
    void FixDatabaseFolder();
    // The folders as configured now, with the database folder fixed at start-up.
    folio::Folders CurrentFolders() const;

    // The current project: 0 when there is none.
    long long CurrentProjectId() const { return currentId_; }
    const QString& CurrentProjectName() const { return currentName_; }
    // Makes a project current (id 0: none). Emits currentProjectChanged when the id changes.
    void SetCurrentProject(long long id, const QString& name);
    void SetCurrentProjectName(const QString& name) { currentName_ = name; }
    // The current project's folder ("<projects>/<pj_folder>/"), empty when there is no
    // current project, it is not in "projects.tbl", or its "pj_folder" is not one plain name
    // inside the projects folder. Looked up once per current project and list change.
    const std::string& CurrentProjectFolder();
    // The same for work that must write into it (processing, the web page): a project without
    // a folder of its own inside the projects folder fails with a message that says so.
    const std::string& RequireProjectFolder();
    // The folder of any project: the current one from the remembered lookup.
    std::string ProjectFolder(long long projectId);

    // Tells everyone that rows of "projects.tbl" changed.
    void NotifyProjectListChanged();

    // Runs a handler; a failure is shown through the dialogs and leaves the window usable.
    // Returns false when the handler failed.
    bool RunHandler(const std::function<void()>& handler);

signals:
    void projectListChanged();
    void currentProjectChanged(long long projectId);

private:
    QWidget* window_;
    std::shared_ptr<Dialogs> dialogs_;
    folio::IniFile settings_;
    folio::ProcessingQueue& queue_;
    folio::ChoiceModel choice_;
    PageHost* host_ = nullptr;
    WindowFeedback* feedback_ = nullptr;
    std::string programFolder_;
    std::string databaseFolder_;
    long long currentId_ = 0;
    QString currentName_;
    // The remembered folder of the current project, while folderKnown_.
    bool folderKnown_ = false;
    std::string currentFolder_;
};
