#pragma once
// One reference list of the metadata pages (authors, genres or series) and the project's
// choice in it: the list is filled once from its table; showing marks the entries the
// current project's tree group holds and records that project in the list's Tag (the
// loaded-project mark); saving writes the selected entries into the section of the project
// in the mark and into that project's tree group.

#include "PageContext.h"
#include "metadata/ProjectChoice.h"

#include <QString>

#include <optional>

class QListWidget;

class ReferenceChoice {
public:
    // sorted: the list keeps its entries in alphabetical order (authors, series); otherwise
    // in table order (genres).
    ReferenceChoice(PageContext& context, QListWidget* list, const folio::ChoiceList& table, QString groupCaption,
                    bool sorted);

    QListWidget* List() const { return list_; }
    // Fills the list from its table when it is empty.
    void FillIfEmpty();
    void ShowProjectChoice();
    void SaveProjectChoice();
    // The first selected entry in list order.
    std::optional<QString> FirstSelected() const;

private:
    PageContext& context_;
    QListWidget* list_;
    const folio::ChoiceList& table_;
    QString groupCaption_;
    bool sorted_;
};
