#include "TabPage.h"

#include "Tag.h"

#include <QPlainTextEdit>
#include <QWidget>

TabPage::TabPage(PageContext& context, const char* sheetName, const QString& caption)
    : QObject(nullptr), context_(context), sheet_(new QWidget), caption_(caption)
{
    sheet_->setObjectName(QString::fromLatin1(sheetName));
}

// The sheet belongs to the page control once it was added; a sheet never added is freed here.
TabPage::~TabPage()
{
    if (sheet_ && !sheet_->parent()) delete sheet_;
}

void TabPage::Reset()
{
    SetTag(sheet_, 0);
    for (QObject* child : sheet_->findChildren<QObject*>()) SetTag(child, 0);
    for (QPlainTextEdit* memo : sheet_->findChildren<QPlainTextEdit*>()) memo->clear();
}
