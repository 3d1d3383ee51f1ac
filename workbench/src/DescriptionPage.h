#pragma once
// The description page "Описание" (DescTabSheet): the book's description, kept in the
// project folder's "description.txt", and the online store's credit button.

#include "BookTextMemo.h"
#include "TabPage.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

class DescriptionPage : public TabPage {
    Q_OBJECT
public:
    explicit DescriptionPage(PageContext& context);

    void Show() override { CitateTabSheetShow(); }
    void Hide() override { CitateTabSheetHide(); }

    void CitateTabSheetShow() { text_.CitateTabSheetShow(); }
    void CitateTabSheetHide() { text_.CitateTabSheetHide(); }
    bool CitateMemoKeyDown(int key) { return text_.CitateMemoKeyDown(key); }
    void AddOzonBitBtnClick();

    QPlainTextEdit* DescMemo = nullptr;
    QLabel* Label15 = nullptr; // "F4 - преобразовать формат"
    QPushButton* AddOzonBitBtn = nullptr;

private:
    BookTextMemo text_;
};
