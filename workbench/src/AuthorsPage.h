#pragma once
// The authors page "Авторы" (AuthorTabSheet): the site's author list, where the project's
// authors are chosen, and the aliases of one author.

#include "TabPage.h"

class QLabel;
class QListWidget;

class AuthorsPage : public TabPage {
    Q_OBJECT
public:
    explicit AuthorsPage(PageContext& context);

    void Show() override { AuthorTabSheetShow(); }
    void Hide() override { GenresTabSheetHide(); }

    void AuthorTabSheetShow() {}
    void GenresTabSheetHide() {}

    QLabel* Label4 = nullptr; // "Список авторов"
    QListWidget* AuthorLB = nullptr;
    QLabel* Label5 = nullptr; // "Алиасы авторов"
    QListWidget* AAliasesLB = nullptr;
};
