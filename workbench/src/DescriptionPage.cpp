/*
 * Builds the description tab from three parts. A memo is bound through a BookTextMemo to the
 * project's description file. A label gives the F4 hint. A button appends the store credit lines
 * to the end of the memo.
 */
#include "DescriptionPage.h"

#include "Cp1251Text.h"
#include "metadata/BookTexts.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

DescriptionPage::DescriptionPage(PageContext& context)
    : TabPage(context, "DescTabSheet", QStringLiteral("Описание")),
      DescMemo(Named(new QPlainTextEdit, "DescMemo")),
      text_(context, DescMemo, folio::kDescriptionFile)
{
    auto* layout = new QGridLayout(Sheet());
    Label15 = Named(new QLabel(QStringLiteral("F4 - преобразовать формат")), "Label15");
    AddOzonBitBtn = Named(new QPushButton(QStringLiteral("O&ZON")), "AddOzonBitBtn");
    AddOzonBitBtn->setToolTip(QStringLiteral("Добавить в конец описания строку об интернет-магазине (c)%1")
                                  .arg(QString::fromLatin1(folio::kOnlineStoreDomain)));
    layout->addWidget(DescMemo, 0, 0);
    layout->addWidget(AddOzonBitBtn, 0, 1, Qt::AlignTop);
    layout->addWidget(Label15, 1, 0);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(0, 1);
    // The click runs inside RunHandler, like the pages' other handlers.
    connect(AddOzonBitBtn, &QPushButton::clicked, this, [this] { context_.RunHandler([this] { AddOzonBitBtnClick(); }); });
}

void DescriptionPage::AddOzonBitBtnClick()
{
    // Each credit line is converted from cp1251 and appended as its own paragraph after the
    // existing text. Pressing the button twice appends the lines twice.
    for (const std::string& line : folio::StoreCreditLines()) DescMemo->appendPlainText(FromCp1251(line));
}
