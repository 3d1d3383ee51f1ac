#include "ReferenceChoice.h"

#include "Cp1251Text.h"
#include "ProjectFolderOnDisk.h"
#include "ProjectTreePanel.h"
#include "ReferenceListItem.h"
#include "Tag.h"
#include "settings/AppSettings.h"

#include <QListWidget>
#include <QSet>
#include <QTreeWidgetItem>

ReferenceChoice::ReferenceChoice(PageContext& context, QListWidget* list, const folio::ChoiceList& table,
                                 QString groupCaption, bool sorted)
    : context_(context), list_(list), table_(table), groupCaption_(std::move(groupCaption)), sorted_(sorted)
{
}

void ReferenceChoice::FillIfEmpty()
{
    if (list_->count() > 0) return;
    // Sorted once after filling: thousands of authors inserted one by one into a sorted list
    // would move the rows below each of them.
    list_->setSortingEnabled(false);
    for (const std::string& name : folio::ReadListNames(context_.DatabaseFolder(), table_))
        list_->addItem(sorted_ ? new ReferenceListItem(FromCp1251(name)) : new QListWidgetItem(FromCp1251(name)));
    if (sorted_) {
        list_->sortItems();
        list_->setSortingEnabled(true);
    }
}

void ReferenceChoice::ShowProjectChoice()
{
    const long long project = context_.CurrentProjectId();
    SetTag(list_, project);
    const QTreeWidgetItem* group = context_.Host().Tree().FindGroupNode(project, groupCaption_);
    if (!group) return;
    QSet<QString> chosen;
    for (int i = 0; i < group->childCount(); ++i) chosen.insert(group->child(i)->text(0));
    list_->clearSelection();
    for (int i = 0; i < list_->count(); ++i) {
        QListWidgetItem* entry = list_->item(i);
        if (!chosen.contains(entry->text())) continue;
        if (list_->selectionMode() == QAbstractItemView::SingleSelection) list_->setCurrentItem(entry);
        else entry->setSelected(true);
    }
}

void ReferenceChoice::SaveProjectChoice()
{
    const long long project = Tag(list_);
    if (project == 0) return;
    const std::string folder = WritableProjectFolder(context_, project);
    if (folder.empty()) return;
    ProjectTreePanel& tree = context_.Host().Tree();
    QTreeWidgetItem* group = tree.FindGroupNode(project, groupCaption_);
    std::vector<std::string> selected;
    if (group)
        for (int i = 0; i < list_->count(); ++i)
            if (list_->item(i)->isSelected()) selected.push_back(ToCp1251(list_->item(i)->text()));
    folio::IniFile config(folder + std::string(folio::projectkeys::ConfigFileName));
    const std::vector<std::string> saved = folio::SaveChoice(config, context_.DatabaseFolder(), table_, selected);
    if (group) tree.SetGroupEntries(group, saved);
}

std::optional<QString> ReferenceChoice::FirstSelected() const
{
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->isSelected()) return list_->item(i)->text();
    return std::nullopt;
}
