#pragma once
// The citation page "Цитата" (CitateTabSheet): a passage from the book, kept in the project
// folder's "citate.txt". It shares its handlers with the description page.

#include "BookTextMemo.h"
#include "TabPage.h"

class QLabel;
class QPlainTextEdit;

class CitationPage : public TabPage {
    Q_OBJECT
public:
    explicit CitationPage(PageContext& context);

    void Show() override { CitateTabSheetShow(); }
    void Hide() override { CitateTabSheetHide(); }

    void CitateTabSheetShow() { text_.CitateTabSheetShow(); }
    void CitateTabSheetHide() { text_.CitateTabSheetHide(); }
    bool CitateMemoKeyDown(int key) { return text_.CitateMemoKeyDown(key); }
    // The memo as lines (the files page sets the citation from a selection).
    BookTextMemo& Text() { return text_; }

    QPlainTextEdit* CitateMemo = nullptr;
    QLabel* Label16 = nullptr; // "F4 - преобразовать формат"

private:
    BookTextMemo text_;
};
