#pragma once
// The authors page "Авторы" (AuthorTabSheet): the site's author list, where the project's
// authors are chosen, and the aliases of one author (the alias author), by which the
// authors of a source text are recognised.
//
// Its show and hide handlers are the ones the genres and series page runs too: each page
// shows and saves its own lists, and both load and save the number in the series (kept by
// the context's ChoiceModel).

#include "ReferenceChoice.h"
#include "TabPage.h"

#include <optional>

class QLabel;
class QListWidget;

class AuthorsPage : public TabPage {
    Q_OBJECT
public:
    explicit AuthorsPage(PageContext& context);

    void Show() override { AuthorTabSheetShow(); }
    void Hide() override { GenresTabSheetHide(); }

    void AuthorTabSheetShow();
    void GenresTabSheetHide();
    void AuthorLBDblClick();
    // True when the key was handled (Insert).
    bool AAliasesLBKeyDown(int key);
    void Label4DblClick();
    // Chooses the current project's authors from the aliases found in the text and saves the
    // choice; a choice made before is replaced (through the model, which the list follows).
    void DetectAuthorsByAliases(const QString& text);

    // The id of the author whose aliases the alias list shows.
    std::optional<long long> AliasAuthor() const { return aliasAuthor_; }

    QLabel* Label4 = nullptr; // "Список авторов"
    QListWidget* AuthorLB = nullptr;
    QLabel* Label5 = nullptr; // "Алиасы авторов"
    QListWidget* AAliasesLB = nullptr;

private:
    ReferenceChoice authors_;
    std::optional<long long> aliasAuthor_;
};
