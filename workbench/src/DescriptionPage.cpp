#include "DescriptionPage.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

DescriptionPage::DescriptionPage(PageContext& context)
    : TabPage(context, "DescTabSheet", QStringLiteral("Описание"))
{
    auto* layout = new QHBoxLayout(Sheet());
    DescMemo = Named(new QPlainTextEdit, "DescMemo");
    AddOzonBitBtn = Named(new QPushButton(QStringLiteral("O&ZON")), "AddOzonBitBtn");
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(AddOzonBitBtn);
    buttons->addStretch(1);
    layout->addWidget(DescMemo, 1);
    layout->addLayout(buttons);
}
