// What the tree shows of the current project: its node selected after a rebuild, and the
// popup's items fitted to what they would act on.

#include "ProjectTreePanel.h"

#include <QAction>
#include <QFontMetrics>
#include <QKeySequence>
#include <QMenu>
#include <QTreeWidget>

namespace {

const QString kClosePMNCaption = QStringLiteral("Закрыть/Открыть проект");

} // namespace

void ProjectTreePanel::HighlightCurrentProject()
{
    const long long id = context_.CurrentProjectId();
    if (QTreeWidgetItem* node = id > 0 ? FindProjectNode(id) : nullptr) {
        ProjectTreeView->setCurrentItem(node);
        ProjectTreeView->scrollToItem(node);
    }
}

void ProjectTreePanel::ShowPopupKeys()
{
    const std::pair<QAction*, Qt::Key> keys[] = {{DelPMN, Qt::Key_Delete}, {AddPMN, Qt::Key_Insert}, {AddDirPMN, Qt::Key_F5}};
    for (const auto& [action, key] : keys) {
        action->setShortcut(QKeySequence(key));
        // The tree handles its own keys; in the open popup the key picks the item.
        action->setShortcutContext(Qt::WidgetShortcut);
        action->setShortcutVisibleInContextMenu(true);
    }
}

void ProjectTreePanel::UpdatePopupItems()
{
    // Every item acts only while a project is current; deleting acts on the selected project.
    const bool current = context_.CurrentProjectId() != 0;
    const QTreeWidgetItem* selected = ProjectTreeView->currentItem();
    ClosePMN->setEnabled(current);
    DelPMN->setEnabled(current && selected && !selected->parent());
    AddPMN->setEnabled(current);
    AddDirPMN->setEnabled(current);
    // The item keeps its words; the project it acts on follows them.
    QString name = QFontMetrics(ProjectsPM->font()).elidedText(context_.CurrentProjectName(), Qt::ElideRight, 240);
    name.replace(QLatin1Char('&'), QStringLiteral("&&")); // not a mnemonic
    ClosePMN->setText(current ? kClosePMNCaption + QStringLiteral(" «") + name + QStringLiteral("»") : kClosePMNCaption);
}
