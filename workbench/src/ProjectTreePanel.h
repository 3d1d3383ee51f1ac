#pragma once
// The project tree on the left of the main window (ProjectTreeView) with its popup menu:
// the nodes built from "projects.tbl", the clicks that choose the current project and open
// its pages, renaming, closing, adding and deleting projects.
//
// Nodes: a project node per row (data: the project id; image 0 open, 1 closed), under it
// seven group nodes (data: the page code, the page's index + 1), and under "Автор", "Жанр"
// and "Серия" one entry node per key of the project's [authors], [genres], [series]
// (data 0).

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

class ProjectTreePanel : public QObject {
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
    // Adds the keys of the project's section as entry nodes under the group node.
    void AddProjectGroupNodes(long long projectId, std::string_view section, QTreeWidgetItem* groupNode);
    bool IsProjectQueued(long long projectId) const;

    void ProjectTreeViewClick();
    // The editor finished editing a node's text; refused for every node but a project's.
    void ProjectTreeViewEdited(QTreeWidgetItem* node, const QString& newText);
    void ProjectTreeViewExpanding(QTreeWidgetItem* node);
    // True when the key was handled (Delete, Insert, F5).
    bool ProjectTreeViewKeyDown(int key);

    void AddProject(const QString& name);
    void DeleteProject(long long projectId);
    void AddProjectsFromFolder();

    void ClosePMNClick();
    void DelPMNClick();
    void AddPMNClick();
    void AddDirPMNClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const QString& text, long long data, int image);
    void AddEntryNodes(QTreeWidgetItem* groupNode, const std::vector<std::string>& keys);
    // Rebuilds the tree with no project current, then loads the options of the project that
    // becomes current (after a project was added or deleted).
    void ReloadFromFirstProject();

    PageContext& context_;
    int treeUpdates_ = 0; // while above 0, node changes are the program's own, not edits
};
