#pragma once
// The description page "Описание" (DescTabSheet): the book's description, kept in the
// project folder's "description.txt", and the store credit button.

#include "TabPage.h"

class QPlainTextEdit;
class QPushButton;

class DescriptionPage : public TabPage {
    Q_OBJECT
public:
    explicit DescriptionPage(PageContext& context);

    void Show() override { CitateTabSheetShow(); }
    void Hide() override { CitateTabSheetHide(); }

    void CitateTabSheetShow() {}
    void CitateTabSheetHide() {}

    QPlainTextEdit* DescMemo = nullptr;
    QPushButton* AddOzonBitBtn = nullptr;
};
