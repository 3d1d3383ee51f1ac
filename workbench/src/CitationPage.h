#pragma once
// The citation page "Цитата" (CitateTabSheet): a passage from the book, kept in the project
// folder's "citate.txt".

#include "TabPage.h"

class QPlainTextEdit;

class CitationPage : public TabPage {
    Q_OBJECT
public:
    explicit CitationPage(PageContext& context);

    void Show() override { CitateTabSheetShow(); }
    void Hide() override { CitateTabSheetHide(); }

    void CitateTabSheetShow() {}
    void CitateTabSheetHide() {}

    QPlainTextEdit* CitateMemo = nullptr;
};
