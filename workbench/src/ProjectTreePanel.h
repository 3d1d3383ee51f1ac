#pragma once
// The project tree on the left of the main window (ProjectTreeView) with its popup menu:
// the nodes built from "projects.tbl", the clicks that choose the current project and open
// its pages, renaming, closing, adding and deleting projects.
//
// Nodes: a project node per row (data: the project id; image 0 open, 1 closed), under it
// seven group nodes (data: the page code, the page's index + 1), and under "Автор", "Жанр"
// and "Серия" one entry node per key of the project's [authors], [genres], [series]
// (data 0), as the context's ChoiceModel holds them: the tree lists its projects there and
// follows every choice saved.

#include "PageContext.h"

#include <QIcon>
#include <QObject>

#include <array>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

class ProjectTreePanel : public QObject, private folio::ChoiceObserver {
    Q_OBJECT
public:
    explicit ProjectTreePanel(PageContext& context);

    QTreeWidget* ProjectTreeView = nullptr; // the window places it; it owns the nodes
    QMenu* ProjectsPM = nullptr;
    QAction* ClosePMN = nullptr;
    QAction* DelPMN = nullptr;
    QAction* AddPMN = nullptr;
    QAction* AddDirPMN = nullptr;
    std::array<QIcon, 2> ImageList;

    // Rebuilds the whole tree from "projects.tbl"; with no current project the first row's
    // project becomes current. A bad row fails after the nodes before it were built.
    void LoadProjectTree();
    bool IsProjectQueued(long long projectId) const;
    // The first project node of the project, or null.
    QTreeWidgetItem* FindProjectNode(long long projectId) const;
    // The first group node of that caption under the project's node, or null.
    QTreeWidgetItem* FindGroupNode(long long projectId, const QString& caption) const;
    // Replaces the entry nodes under a group node by the names (cp1251).
    void SetGroupEntries(QTreeWidgetItem* groupNode, const std::vector<std::string>& names);

    void ProjectTreeViewClick();
    // The editor finished editing a node's text; refused for every node but a project's.
    void ProjectTreeViewEdited(QTreeWidgetItem* node, const QString& newText);
    void ProjectTreeViewExpanding(QTreeWidgetItem* node);
    // True when the key was handled (Delete, Insert, F5).
    bool ProjectTreeViewKeyDown(int key);

    void AddProject(const QString& name);
    void DeleteProject(long long projectId);
    void AddProjectsFromFolder();

    // The popup's items for what they would act on: disabled where they would do nothing,
    // "Закрыть/Открыть проект" followed by the current project's name.
    void UpdatePopupItems();

    void ClosePMNClick();
    void DelPMNClick();
    void AddPMNClick();
    void AddDirPMNClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ChosenChanged(long long projectId, const folio::ChoiceList& list) override;
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const QString& text, long long data, int image);
    void AddEntryNodes(QTreeWidgetItem* groupNode, const std::vector<std::string>& keys);
    // Before the current project changes (a click, adding, deleting): its options and the active
    // page's edits are written back. What cannot be written (its folder vanished, its
    // "project.cfg" refuses writes) is said once, naming the project, and the change goes on.
    void LeaveCurrentProject();
    // A click made the project current: its choice is read again from its "project.cfg".
    void ShowProject(long long projectId, const QString& name);
    // After a project was added or deleted: the tree is rebuilt with the first project current,
    // whose options and active page are shown.
    void ReloadFromFirstProject();
    // After a rebuild: the current project's node is the selected one.
    void HighlightCurrentProject();
    // The popup's items show the tree's keys that do the same.
    void ShowPopupKeys();
    QString ProjectName(long long projectId) const;
    // The project's name as "projects.tbl" holds it.
    QString StoredProjectName(long long projectId) const;

    PageContext& context_;
    int treeUpdates_ = 0; // while above 0, node changes are the program's own, not edits
};
