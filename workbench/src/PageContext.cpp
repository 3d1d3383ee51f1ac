/*
 * Holds what the window's panels share and derives folders from the settings file. The program
 * folder and settings path are fixed at construction and the database folder at start-up. The
 * current project's folder is looked up lazily and remembered until the current id changes or the
 * project list is reported changed. Handlers run through RunHandler, which turns any exception
 * into an error dialog.
 */
#include "PageContext.h"

#include "io/Error.h"

#include "settings/AppSettings.h"
#include "settings/ProgramFolder.h"

#include <QWidget>

PageContext::PageContext(QWidget* window, std::shared_ptr<Dialogs> dialogs, const std::filesystem::path& executable,
                         folio::ProcessingQueue& queue, const std::filesystem::path& programFolder)
    : QObject(window),
      window_(window),
      dialogs_(std::move(dialogs)),
      settings_(programFolder.empty() ? folio::SettingsFileFor(executable) : programFolder / folio::SettingsFileName),
      queue_(queue),
      programFolder_((programFolder.empty() ? executable.parent_path() : programFolder).string() + "/")
{
}

void PageContext::FixDatabaseFolder()
{
    databaseFolder_ = programFolder_ + Read(settings_, folio::appkeys::FoldersDb) + "/";
}

folio::Folders PageContext::CurrentFolders() const
{
    folio::Folders folders = folio::Folders::Compute(programFolder_, settings_);
    // The other folders are recomputed from the settings on each call, but the database folder
    // stays as fixed at start-up, so editing that setting has no effect during the session.
    folders.db = databaseFolder_;
    return folders;
}

void PageContext::SetCurrentProject(long long id, const QString& name)
{
    const bool changed = id != currentId_;
    currentId_ = id;
    currentName_ = name;
    // The same id with a new name only updates the name: the remembered folder stays and no signal
    // is sent.
    if (changed) {
        folderKnown_ = false;
        emit currentProjectChanged(id);
    }
}

const std::string& PageContext::CurrentProjectFolder()
{
    if (!folderKnown_) {
        currentFolder_ = folio::GetProjectFolder(CurrentFolders(), currentId_);
        folderKnown_ = true;
    }
    return currentFolder_;
}

const std::string& PageContext::RequireProjectFolder()
{
    const std::string& folder = CurrentProjectFolder();
    if (folder.empty())
        throw folio::Error("У проекта нет своей папки в папке проектов: проверьте столбец \"pj_folder\" в \"projects.tbl\"");
    return folder;
}

std::string PageContext::ProjectFolder(long long projectId)
{
    if (projectId == currentId_) return CurrentProjectFolder();
    // Projects other than the current one are looked up on every call and never remembered.
    return folio::GetProjectFolder(CurrentFolders(), projectId);
}

void PageContext::NotifyProjectListChanged()
{
    folderKnown_ = false;
    emit projectListChanged();
}

bool PageContext::RunHandler(const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (const std::exception& e) {
        dialogs_->ShowError(window_, QString::fromUtf8(e.what()));
    } catch (...) {
        dialogs_->ShowError(window_, QStringLiteral("Неизвестная ошибка"));
    }
    return false;
}
