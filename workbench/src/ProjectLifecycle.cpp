// Adding and deleting projects from the tree.

#include "Cp1251Text.h"
#include "ProjectTreePanel.h"
#include "project/Projects.h"
#include "settings/AppSettings.h"
#include "text/FileNameText.h"

#include <QTreeWidget>

void ProjectTreePanel::ReloadFromFirstProject()
{
    context_.NotifyProjectListChanged();
    ProjectTreeView->clear();
    context_.SetCurrentProject(0, QString());
    LoadProjectTree();
    PageHost& host = context_.Host();
    if (context_.CurrentProjectId() > 0) {
        host.LoadProjectOptions();
        host.RunPageShow(host.ActivePage());
    }
}

void ProjectTreePanel::AddProject(const QString& name)
{
    LeaveCurrentProject();
    folio::AddProjectRecord(context_.CurrentFolders(), context_.Settings(), ToCp1251(name));
    ReloadFromFirstProject();
}

void ProjectTreePanel::DeleteProject(long long projectId)
{
    // The project deleted is the selected node's, which need not be the current one: named.
    if (!context_.GetDialogs().Confirm(context_.Window(), QStringLiteral("Действительно удалить?\nПроект «") +
                                                              ProjectName(projectId) + QStringLiteral("»")))
        return;
    LeaveCurrentProject();
    const std::optional<std::string> folder = folio::DeleteProjectRecord(context_.CurrentFolders(), projectId);
    if (!folder) {
        context_.Host().RunPageShow(context_.Host().ActivePage()); // nothing changed: the page comes back
        return;
    }
    ReloadFromFirstProject();
    if (Read(context_.Settings(), folio::appkeys::OptionsKeepFiles)) return; // the folder stays as it was
    folio::RemoveProjectFiles(*folder);
    if (ProjectTreeView->topLevelItemCount() == 0) context_.Host().ResetProjectPages();
    ProjectTreeView->setFocus();
}

void ProjectTreePanel::AddProjectsFromFolder()
{
    const std::vector<std::string> files = folio::ListFolderFiles(context_.CurrentFolders().source + "/");
    if (files.empty()) {
        context_.GetDialogs().ShowMessage(context_.Window(), QStringLiteral("нет свободных файлов"));
        return;
    }
    // Every project first, then the tree once: a rebuild per project costs the square of the
    // number of files.
    LeaveCurrentProject();
    const folio::Folders folders = context_.CurrentFolders();
    try {
        for (const std::string& file : files)
            folio::AddProjectRecord(folders, context_.Settings(),
                                    ToCp1251(QString::fromStdString(folio::FileNameToUtf8(file))));
    } catch (...) {
        ReloadFromFirstProject(); // the projects added so far show
        throw;
    }
    ReloadFromFirstProject();
}
