/*
 * Keeps the project tree. Each project row has one top-level node, whose UserRole data is the
 * project id. Under it are a group node for each page, whose data is the page code, and under the
 * author, genre and series groups the entry nodes, whose data is 0. Clicks, edits, keys and the
 * popup act on a node by its depth and data. Changes the program makes to the tree are counted in
 * treeUpdates_, and itemChanged is ignored while the count is above zero, so only the editor's
 * renames reach ProjectTreeViewEdited. The panel observes the choice model and rebuilds a group's
 * entries when a project's choice changes.
 */
#include "ProjectTreePanel.h"

#include "CitationPage.h"
#include "Cp1251Text.h"
#include "DescriptionPage.h"
#include "SourceFilesPage.h"
#include "TabPage.h"
#include "TreeImages.h"
#include "project/ProjectList.h"
#include "project/Projects.h"
#include "queue/ProcessingQueue.h"
#include "settings/AppSettings.h"
#include "text/FileNameText.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include <filesystem>

namespace {

struct GroupNode {
    const char* caption;
    // Genre and series share code 4, so both open the same page, index 3.
    int pageCode; // the page shown is pageCode - 1
};
// No code here is 0, which is what tells a group node from an entry node; kChoiceGroups refers to
// these groups by their index.
constexpr GroupNode kGroups[] = {
    {"Настройки", 1}, {"Файлы", 2}, {"Автор", 3}, {"Жанр", 4}, {"Серия", 4}, {"Описание", 5}, {"Цитата", 6},
};
// The group nodes that list the project's choice of a reference list.
struct ChoiceGroup {
    // 2, 3 and 4 are the author, genre and series groups in kGroups.
    int group; // in kGroups
    const folio::ChoiceList& list;
};
const ChoiceGroup kChoiceGroups[] = {
    {2, folio::choicelists::Authors}, {3, folio::choicelists::Genres}, {4, folio::choicelists::Series}};

// A node without UserRole data reads as 0.
long long nodeData(const QTreeWidgetItem* node) { return node->data(0, Qt::UserRole).toLongLong(); }

// Counts the program's own changes of the tree, which are not the editor's edits.
struct TreeUpdate {
    // Held by reference so updates nest: two live TreeUpdates leave the count at 2, and edits are
    // taken again only once both have ended.
    int& depth;
    explicit TreeUpdate(int& d) : depth(d) { ++depth; }
    ~TreeUpdate() { --depth; }
};

} // namespace

ProjectTreePanel::ProjectTreePanel(PageContext& context) : QObject(&context), context_(context)
{
    // The model belongs to the context, which the panel lives as long as.
    context_.Choice().AddObserver(*this);
    ImageList = MakeTreeImages();
    ProjectTreeView = new QTreeWidget;
    ProjectTreeView->setObjectName(QStringLiteral("ProjectTreeView"));
    ProjectTreeView->setHeaderHidden(true);
    ProjectTreeView->setIconSize(QSize(16, 16));
    ProjectTreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    ProjectTreeView->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // Key presses arrive at the view, mouse presses at its viewport, so both are filtered.
    ProjectTreeView->installEventFilter(this);
    ProjectTreeView->viewport()->installEventFilter(this);
    connect(ProjectTreeView, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node, int) {
        if (treeUpdates_ == 0) context_.RunHandler([&] { ProjectTreeViewEdited(node, node->text(0)); });
    });
    connect(ProjectTreeView, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* node) { context_.RunHandler([&] { ProjectTreeViewExpanding(node); }); });

    ProjectsPM = new QMenu(ProjectTreeView);
    ProjectsPM->setObjectName(QStringLiteral("ProjectsPM"));
    auto item = [&](const char* name, const QString& caption, void (ProjectTreePanel::*handler)()) {
        QAction* action = ProjectsPM->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        // The handler pointer is copied into the connection, so one lambda serves all four items.
        connect(action, &QAction::triggered, this, [this, handler] { context_.RunHandler([&] { (this->*handler)(); }); });
        return action;
    };
    ClosePMN = item("ClosePMN", QStringLiteral("Закрыть/Открыть проект"), &ProjectTreePanel::ClosePMNClick);
    DelPMN = item("DelPMN", QStringLiteral("Удалить проект"), &ProjectTreePanel::DelPMNClick);
    AddPMN = item("AddPMN", QStringLiteral("Добавить проект"), &ProjectTreePanel::AddPMNClick);
    AddDirPMN = item("AddDirPMN", QStringLiteral("Добавить по каталогу"), &ProjectTreePanel::AddDirPMNClick);
    ShowPopupKeys();
    // The items' enabled state and caption are refreshed each time the menu opens.
    connect(ProjectsPM, &QMenu::aboutToShow, this, &ProjectTreePanel::UpdatePopupItems);
    connect(ProjectTreeView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { ProjectsPM->popup(ProjectTreeView->viewport()->mapToGlobal(at)); });
}

QTreeWidgetItem* ProjectTreePanel::AddNode(QTreeWidgetItem* parent, const QString& text, long long data, int image)
{
    auto* node = new QTreeWidgetItem(QStringList{text});
    node->setData(0, Qt::UserRole, data);
    node->setIcon(0, ImageList[image]);
    if (parent) parent->addChild(node); // a node without a parent is put into the view by its maker
    return node;
}

void ProjectTreePanel::AddEntryNodes(QTreeWidgetItem* groupNode, const std::vector<std::string>& keys)
{
    for (const std::string& key : keys) AddNode(groupNode, FromCp1251(key), 0, 0);
}

void ProjectTreePanel::LoadProjectTree()
{
    // Counted for the whole rebuild, so neither clearing the view nor adding nodes reaches the
    // rename handler.
    TreeUpdate update(treeUpdates_);
    ProjectTreeView->clear();
    folio::ChoiceModel& choice = context_.Choice();
    // The choice model is emptied with the view and refilled project by project below.
    choice.Clear();
    // The project nodes are built apart and go into the view together: one change of the
    // view, not one per node. A row that fails leaves the nodes before it in the tree.
    QList<QTreeWidgetItem*> projects;
    // Gone after `show` below: the current project's node is selected once the nodes are in view.
    struct Highlight {
        ProjectTreePanel* tree;
        // show is declared after highlight and so is destroyed first: the nodes are in the view
        // before the current project's node is looked up, and both steps still run if a row
        // throws.
        ~Highlight() { tree->HighlightCurrentProject(); }
    } highlight{this};
    struct Show {
        QTreeWidget* view;
        QList<QTreeWidgetItem*>& projects;
        ~Show() { view->addTopLevelItems(projects); }
    } show{ProjectTreeView, projects};
    folio::ForEachProjectRow(context_.CurrentFolders(), [&](const folio::ProjectRow& row) {
        const QString name = FromCp1251(row.name);
        QTreeWidgetItem* project = AddNode(nullptr, name, row.id, row.closed ? 1 : 0);
        projects.push_back(project);
        project->setFlags(project->flags() | Qt::ItemIsEditable); // only project names can be edited
        // When no project is current, the first row read becomes current.
        if (context_.CurrentProjectId() == 0) context_.SetCurrentProject(row.id, name);
        std::vector<QTreeWidgetItem*> groups;
        for (const GroupNode& group : kGroups)
            groups.push_back(AddNode(project, QString::fromUtf8(group.caption), group.pageCode, 0));
        // The project goes into the model before its chosen entries are asked for.
        choice.AddProject(row.id, row.folder);
        for (const ChoiceGroup& group : kChoiceGroups)
            AddEntryNodes(groups[group.group], choice.Chosen(row.id, group.list));
    });
}

QTreeWidgetItem* ProjectTreePanel::FindProjectNode(long long projectId) const
{
    // A linear search over the top-level nodes, matching by id only.
    for (int i = 0; i < ProjectTreeView->topLevelItemCount(); ++i)
        if (nodeData(ProjectTreeView->topLevelItem(i)) == projectId) return ProjectTreeView->topLevelItem(i);
    return nullptr;
}

QTreeWidgetItem* ProjectTreePanel::FindGroupNode(long long projectId, const QString& caption) const
{
    QTreeWidgetItem* project = FindProjectNode(projectId);
    if (!project) return nullptr;
    // Groups are matched by caption, so the captions in kGroups must stay as the nodes show them.
    for (int i = 0; i < project->childCount(); ++i)
        if (project->child(i)->text(0) == caption) return project->child(i);
    return nullptr;
}

void ProjectTreePanel::SetGroupEntries(QTreeWidgetItem* groupNode, const std::vector<std::string>& names)
{
    TreeUpdate update(treeUpdates_);
    // Old entry nodes are taken out and deleted before the new ones are added, all counted as the
    // program's own change.
    qDeleteAll(groupNode->takeChildren());
    AddEntryNodes(groupNode, names);
}

void ProjectTreePanel::ChosenChanged(long long projectId, const folio::ChoiceList& list)
{
    // A list whose section none of the three groups has is ignored, as is a project with no node
    // in the tree.
    for (const ChoiceGroup& group : kChoiceGroups)
        if (group.list.section == list.section)
            if (QTreeWidgetItem* node = FindGroupNode(projectId, QString::fromUtf8(kGroups[group.group].caption)))
                SetGroupEntries(node, context_.Choice().Chosen(projectId, list));
}

bool ProjectTreePanel::IsProjectQueued(long long projectId) const
{
    return context_.Queue().Contains(projectId);
}

void ProjectTreePanel::ProjectTreeViewClick()
{
    PageHost& host = context_.Host();
    // Runs before the clicked node is read, so the previous project is saved and its page hidden
    // whatever the click hits, even a queued project's node.
    LeaveCurrentProject();
    QTreeWidgetItem* node = ProjectTreeView->currentItem();
    if (!node) return;

    if (!node->parent()) { // a project
        const long long id = nodeData(node);
        // A queued project's node opens nothing further.
        if (IsProjectQueued(id)) return;
        ShowProject(id, node->text(0));
        // The description and citation text boxes are emptied so nothing of the previous project
        // stays in them.
        static_cast<DescriptionPage&>(host.PageAt(static_cast<int>(PageId::Description))).DescMemo->clear();
        static_cast<CitationPage&>(host.PageAt(static_cast<int>(PageId::Citation))).CitateMemo->clear();
        host.LoadProjectOptions();
        host.RunPageShow(host.ActivePage());
        TreeUpdate update(treeUpdates_);
        // Only the clicked project stays expanded, with every group below it.
        ProjectTreeView->collapseAll();
        ProjectTreeView->expandRecursively(ProjectTreeView->indexFromItem(node));
        return;
    }
    if (nodeData(node) != 0) { // a group
        QTreeWidgetItem* project = node->parent();
        // A group under a queued project folds its project and groups back and opens nothing.
        if (IsProjectQueued(nodeData(project))) {
            TreeUpdate update(treeUpdates_);
            project->setExpanded(false);
            for (int i = 0; i < project->childCount(); ++i) project->child(i)->setExpanded(false);
            return;
        }
        ShowProject(nodeData(project), project->text(0));
    } else { // an entry: it opens its group's page
        // node moves to the group first, because ShowProject may delete the clicked entry node
        // while it rebuilds the group.
        node = node->parent();
        QTreeWidgetItem* project = node->parent();
        ShowProject(nodeData(project), project->text(0)); // may rebuild the group's entries
    }
    host.LoadProjectOptions();
    // The group's code picks the page, e.g. "Серия" with code 4 opens page 3.
    host.ActivatePageAfterHide(static_cast<int>(nodeData(node)) - 1);
    if (context_.CurrentProjectId() > 0) host.LoadProjectOptions();
}

void ProjectTreePanel::ShowProject(long long projectId, const QString& name)
{
    context_.SetCurrentProject(projectId, name);
    // folio may have chosen for it since the tree was built.
    context_.Choice().ReloadProject(projectId, context_.CurrentProjectFolder());
}

void ProjectTreePanel::LeaveCurrentProject()
{
    if (context_.CurrentProjectId() <= 0) return;
    PageHost& host = context_.Host();
    const std::string folder = context_.CurrentProjectFolder();
    // An empty folder does not count as vanished.
    const bool vanished = !folder.empty() && !std::filesystem::is_directory(folder);
    QStringList failures;
    // Each write runs on its own, so a throw from saving the options still lets the page be
    // hidden; the messages are collected for one dialog.
    const auto keep = [&](const std::function<void()>& write) {
        try {
            write();
        } catch (const std::exception& e) {
            failures << QString::fromUtf8(e.what());
        }
    };
    if (!vanished) keep([&] { host.SaveProjectOptions(); });
    keep([&] { host.RunPageHide(host.ActivePage()); }); // the pages write nothing into a vanished folder
    // The same error from both steps is listed once.
    failures.removeDuplicates();
    const QString project = QStringLiteral("«") + context_.CurrentProjectName() + QStringLiteral("»");
    // The vanished message is shown in place of any list of failures.
    if (vanished)
        context_.GetDialogs().ShowMessage(context_.Window(), QStringLiteral("Папка проекта ") + project +
                                                                 QStringLiteral(" не найдена: ") +
                                                                 QString::fromStdString(folio::FileNameToUtf8(folder)) +
                                                                 QStringLiteral("\nЕго настройки и правки не сохранены."));
    else if (!failures.isEmpty())
        context_.GetDialogs().ShowMessage(context_.Window(), QStringLiteral("Настройки и правки проекта ") + project +
                                                                 QStringLiteral(" не сохранены:\n") +
                                                                 failures.join(QLatin1Char('\n')));
}

QString ProjectTreePanel::StoredProjectName(long long projectId) const
{
    QString name;
    folio::ForEachProjectRow(context_.CurrentFolders(), [&](const folio::ProjectRow& row) {
        // The first matching row wins; an id with no row gives an empty name.
        if (row.id == projectId && name.isEmpty()) name = FromCp1251(row.name);
    });
    return name;
}

QString ProjectTreePanel::ProjectName(long long projectId) const
{
    // Reads the node's text; an id with no node gives an empty string.
    for (int i = 0; i < ProjectTreeView->topLevelItemCount(); ++i)
        if (nodeData(ProjectTreeView->topLevelItem(i)) == projectId) return ProjectTreeView->topLevelItem(i)->text(0);
    return QString();
}

void ProjectTreePanel::ProjectTreeViewEdited(QTreeWidgetItem* node, const QString& newText)
{
    // Only project names are edited; group and entry nodes are not editable and keep their text.
    if (node->parent()) return;
    const long long id = nodeData(node);
    const std::string name = folio::CleanProjectName(ToCp1251(newText));
    // A name that is empty or only spaces, e.g. "   ", counts as blank.
    if (name.find_first_not_of(' ') == std::string::npos) {
        // A blank name would leave a project that nothing identifies any more: the old one stays.
        TreeUpdate update(treeUpdates_);
        // Restored from the stored record, because the node's text has already been replaced by
        // the edit.
        node->setText(0, StoredProjectName(id));
        return;
    }
    const QString shown = FromCp1251(name);
    // When CleanProjectName changed the text, the node shows the cleaned name, and this setText is
    // counted so it does not come back as another edit.
    if (shown != node->text(0)) {
        TreeUpdate update(treeUpdates_);
        node->setText(0, shown);
    }
    // The record is renamed for any project; only the current project's name in the context
    // follows.
    folio::RenameProjectRecord(context_.CurrentFolders(), id, name);
    if (id == context_.CurrentProjectId()) context_.SetCurrentProjectName(shown);
    context_.NotifyProjectListChanged();
    // The files page title is refreshed after the rename.
    static_cast<SourceFilesPage&>(context_.Host().PageAt(static_cast<int>(PageId::Files))).Title->UpdateTitle(false);
}

void ProjectTreePanel::ProjectTreeViewExpanding(QTreeWidgetItem* node)
{
    // Group and entry nodes expand freely; a queued project's node is folded back at once.
    if (!node->parent() && IsProjectQueued(nodeData(node))) {
        TreeUpdate update(treeUpdates_);
        node->setExpanded(false);
    }
}

bool ProjectTreePanel::ProjectTreeViewKeyDown(int key)
{
    switch (key) {
    case Qt::Key_Delete:
        // Delete acts only on a selected project node, yet the key is reported handled on any
        // node.
        if (QTreeWidgetItem* node = ProjectTreeView->currentItem(); node && !node->parent())
            DeleteProject(nodeData(node));
        return true;
    case Qt::Key_Insert:
        // A cancelled or empty input adds nothing.
        if (const auto name = context_.GetDialogs().InputBox(context_.Window(), QStringLiteral("Добавление проекта"),
                                                             QStringLiteral("Введите название"), QString());
            name && !name->isEmpty())
            AddProject(*name);
        return true;
    case Qt::Key_F5:
        AddProjectsFromFolder();
        return true;
    default:
        // Other keys go on to the view.
        return false;
    }
}

void ProjectTreePanel::ClosePMNClick()
{
    if (context_.CurrentProjectId() == 0) return;
    // Closes or reopens the current project, then rebuilds the whole tree, so its node's icon
    // switches between images 0 and 1.
    folio::ToggleProjectClosed(context_.CurrentFolders(), context_.CurrentProjectId());
    context_.NotifyProjectListChanged();
    LoadProjectTree();
}

void ProjectTreePanel::DelPMNClick()
{
    // The menu items go through the same key handler as the keys, and only while a project is
    // current.
    if (context_.CurrentProjectId() != 0) ProjectTreeViewKeyDown(Qt::Key_Delete);
}

void ProjectTreePanel::AddPMNClick()
{
    if (context_.CurrentProjectId() != 0) ProjectTreeViewKeyDown(Qt::Key_Insert);
}

void ProjectTreePanel::AddDirPMNClick()
{
    if (context_.CurrentProjectId() != 0) ProjectTreeViewKeyDown(Qt::Key_F5);
}

bool ProjectTreePanel::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (watched == ProjectTreeView) {
            bool handled = false;
            context_.RunHandler([&] { handled = ProjectTreeViewKeyDown(static_cast<QKeyEvent*>(event)->key()); });
            // A key the handler took is not passed on to the view.
            if (handled) return true;
        }
        break;
    case QEvent::MouseButtonPress:
        // A right click opens the popup menu without moving the selection.
        if (watched == ProjectTreeView->viewport() && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
            return true;
        break;
    case QEvent::MouseButtonRelease:
        if (watched == ProjectTreeView->viewport() && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // After the view has moved the selection to the clicked node.
            QMetaObject::invokeMethod(
                this, [this] { context_.RunHandler([this] { ProjectTreeViewClick(); }); }, Qt::QueuedConnection);
        }
        break;
    default:
        break;
    }
    // Events not consumed above go on to their target, since the base filter stops none.
    return QObject::eventFilter(watched, event);
}
