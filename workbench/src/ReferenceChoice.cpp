/*
 * Keeps one reference list in step with the ChoiceModel, registering as its observer for the
 * object's lifetime. Showing copies the model's choice into the list and records what was shown,
 * and saving writes back only when the list differs from that record. The free functions take the
 * series number and alias-detected authors through the same model.
 */
#include "ReferenceChoice.h"

#include "Cp1251Text.h"
#include "ProjectFolderOnDisk.h"
#include "ReferenceListItem.h"
#include "Tag.h"

#include <QListWidget>
#include <QSet>

ReferenceChoice::ReferenceChoice(PageContext& context, QListWidget* list, const folio::ChoiceList& table, bool sorted)
    : context_(context), list_(list), table_(table), sorted_(sorted)
{
    // Paired with the removal in the destructor, so each registration has one removal.
    context_.Choice().AddObserver(*this);
}

ReferenceChoice::~ReferenceChoice()
{
    context_.Choice().RemoveObserver(*this);
}

void ReferenceChoice::FillIfEmpty()
{
    // A list already filled is left as it is, so the table is read only once however often the
    // page is shown.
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

std::vector<std::string> ReferenceChoice::SelectedNames() const
{
    std::vector<std::string> selected;
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->isSelected()) selected.push_back(ToCp1251(list_->item(i)->text()));
    return selected;
}

void ReferenceChoice::Select(const std::vector<std::string>& names)
{
    QSet<QString> chosen;
    for (const std::string& name : names) chosen.insert(FromCp1251(name));
    list_->clearSelection();
    for (int i = 0; i < list_->count(); ++i) {
        QListWidgetItem* entry = list_->item(i);
        // Names are matched as whole texts after cp1251 conversion; chosen names absent from the
        // list are skipped.
        if (!chosen.contains(entry->text())) continue;
        // Setting the current item in a single-selection list moves the selection, so with two
        // matching names the later one stays selected.
        if (list_->selectionMode() == QAbstractItemView::SingleSelection) list_->setCurrentItem(entry);
        else entry->setSelected(true);
    }
    // Recorded so that SaveProjectChoice can tell whether the editor changed anything since.
    shown_ = SelectedNames();
    shownProject_ = Tag(list_);
}

void ReferenceChoice::ShowProjectChoice()
{
    const long long project = context_.CurrentProjectId();
    SetTag(list_, project);
    folio::ChoiceModel& model = context_.Choice();
    // The tag is already set, so a later save targets this project even when the model holds
    // nothing for it.
    if (!model.HasProject(project)) return;
    Select(model.Chosen(project, table_));
}

void ReferenceChoice::SaveProjectChoice()
{
    const long long project = Tag(list_);
    // Tag 0 means no project was shown in this list, so there is nothing to save into.
    if (project == 0) return;
    std::vector<std::string> selected = SelectedNames();
    // Example: project 5 shown with [A, B] and still [A, B] when hidden, so nothing is written and
    // what folio wrote meanwhile survives.
    if (project == shownProject_ && selected == shown_) return; // not changed by the editor
    const std::string folder = WritableProjectFolder(context_, project);
    // An empty folder ends the save without touching the model or the recorded selection.
    if (folder.empty()) return;
    saving_ = true;
    // Resets saving_ on every exit, including an exception from Save, so later notices from the
    // model are not ignored.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{saving_};
    context_.Choice().Save(project, folder, context_.DatabaseFolder(), table_, selected);
    shown_ = std::move(selected);
    shownProject_ = project;
}

void ReferenceChoice::ChosenChanged(long long projectId, const folio::ChoiceList& list)
{
    // Notices for other sections, and the model's echo of this list's own save, are ignored.
    if (saving_ || list.section != table_.section) return;
    FillIfEmpty();
    // The tag follows the project told of, so the next save writes into it.
    SetTag(list_, projectId);
    Select(context_.Choice().Chosen(projectId, table_));
}

std::optional<QString> ReferenceChoice::FirstSelected() const
{
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->isSelected()) return list_->item(i)->text();
    return std::nullopt;
}

void LoadSeriesNumber(PageContext& context)
{
    const long long project = context.CurrentProjectId();
    if (project == 0) return;
    context.Choice().LoadNumber(project, context.CurrentProjectFolder());
}

void SaveSeriesNumber(PageContext& context)
{
    folio::ChoiceModel& model = context.Choice();
    // A number not loaded for any project (mark 0 or below) is not written.
    if (model.NumberProject() <= 0) return;
    model.SaveNumber(WritableProjectFolder(context, model.NumberProject()));
}

void DetectAuthorsByAliases(PageContext& context, const QString& text)
{
    const long long project = context.CurrentProjectId();
    if (project != 0) {
        const std::string folder = WritableProjectFolder(context, project);
        if (!folder.empty())
            context.Choice().ChooseAuthorsNamedIn(project, folder, context.DatabaseFolder(), ToCp1251(text));
    }
    // Runs even when no project is current or its folder cannot be written.
    SaveSeriesNumber(context);
}
