#pragma once
// The genres and series page "Жанры и Серии" (GenresTabSheet): the site's genre list, the
// series list, the number in the series and the story flag (a stored check box).

#include "TabPage.h"

class QLabel;
class QLineEdit;
class QListWidget;
class TfsCheckBox;

class GenresSeriesPage : public TabPage {
    Q_OBJECT
public:
    explicit GenresSeriesPage(PageContext& context);

    void Show() override { AuthorTabSheetShow(); }
    void Hide() override { GenresTabSheetHide(); }

    void AuthorTabSheetShow() {}
    void GenresTabSheetHide() {}

    QLabel* Label11 = nullptr; // "Жанры книги"
    QListWidget* GenresLB = nullptr;
    QLabel* Label12 = nullptr; // "Серии книги"
    QListWidget* SeriesLB = nullptr;
    QLabel* Label13 = nullptr; // "Номер в серии"
    QLineEdit* InSeriesNoEdit = nullptr;
    TfsCheckBox* StoryCB = nullptr;
};
