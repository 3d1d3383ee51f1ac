#pragma once
// One reference list of the metadata pages (authors, genres or series) and the project's
// choice in it, kept by the context's ChoiceModel: the list is filled once from its table;
// showing marks the entries the model holds for the current project and records that project
// in the list's Tag (the loaded-project mark); saving writes the selected entries through the
// model into the project in the mark when the editor changed them since they were shown (a
// choice he left alone keeps what folio wrote meanwhile). A choice saved or read elsewhere
// (authors found by their aliases, the project's choice read again) is shown in the list as
// soon as the model tells.

#include "PageContext.h"
#include "metadata/ChoiceModel.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

class QListWidget;

class ReferenceChoice : public folio::ChoiceObserver {
public:
    // sorted: the list keeps its entries in alphabetical order (authors, series); otherwise
    // in table order (genres).
    ReferenceChoice(PageContext& context, QListWidget* list, const folio::ChoiceList& table, bool sorted);
    ~ReferenceChoice();
    ReferenceChoice(const ReferenceChoice&) = delete;
    ReferenceChoice& operator=(const ReferenceChoice&) = delete;

    QListWidget* List() const { return list_; }
    // Fills the list from its table when it is empty.
    void FillIfEmpty();
    void ShowProjectChoice();
    void SaveProjectChoice();
    // The first selected entry in list order.
    std::optional<QString> FirstSelected() const;

    void ChosenChanged(long long projectId, const folio::ChoiceList& list) override;

private:
    void Select(const std::vector<std::string>& names);
    std::vector<std::string> SelectedNames() const;

    PageContext& context_;
    QListWidget* list_;
    const folio::ChoiceList& table_;
    bool sorted_;
    bool saving_ = false; // the model tells of this list's own save
    // The selection as shown (or last saved) and its project.
    std::vector<std::string> shown_;
    long long shownProject_ = 0;
};

// The number in the series, kept by the model with a loaded-project mark of its own: both
// metadata pages load it when shown and save it when hidden.
void LoadSeriesNumber(PageContext& context);
void SaveSeriesNumber(PageContext& context);

// The current project's authors chosen from the aliases found in the text, replacing a
// choice made before; the number is saved with them, as when the authors page is left.
void DetectAuthorsByAliases(PageContext& context, const QString& text);
