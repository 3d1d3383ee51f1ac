#pragma once
// The genres and series page "Жанры и Серии" (GenresTabSheet): the site's genre list, the
// series list, the number in the series and the story flag (a stored check box, saved with
// the project's options).
//
// It runs the show and hide handlers of the authors page for its own lists; the number in
// the series is kept by the context's ChoiceModel with a loaded-project mark of its own, is
// loaded and saved by both pages and shown here.

#include "ReferenceChoice.h"
#include "TabPage.h"

class QLabel;
class QLineEdit;
class QListWidget;
class TfsCheckBox;

class GenresSeriesPage : public TabPage, private folio::ChoiceObserver {
    Q_OBJECT
public:
    explicit GenresSeriesPage(PageContext& context);
    ~GenresSeriesPage() override;

    void Show() override { AuthorTabSheetShow(); }
    void Hide() override { GenresTabSheetHide(); }
    void Reset() override;

    void AuthorTabSheetShow();
    void GenresTabSheetHide();
    // True when the typed character is dropped.
    bool InSeriesNoEditKeyPress(const QString& typed);
    void Label12DblClick();

    // The number from the current project's "project.cfg"; the number's mark becomes that project.
    void LoadSeriesNumber();
    // The number into the project of the number's mark, when there is one.
    void SaveSeriesNumber();

    QLabel* Label11 = nullptr; // "Жанры книги"
    QListWidget* GenresLB = nullptr;
    QLabel* Label12 = nullptr; // "Серии книги"
    QListWidget* SeriesLB = nullptr;
    QLabel* Label13 = nullptr; // "Номер в серии"
    QLineEdit* InSeriesNoEdit = nullptr;
    TfsCheckBox* StoryCB = nullptr;

private:
    void ChosenChanged(long long, const folio::ChoiceList&) override {}
    void NumberLoaded() override;

    ReferenceChoice genres_;
    ReferenceChoice series_;
};
