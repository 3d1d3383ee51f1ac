#include "AuthorsPage.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>

AuthorsPage::AuthorsPage(PageContext& context) : TabPage(context, "AuthorTabSheet", QStringLiteral("Авторы"))
{
    auto* layout = new QGridLayout(Sheet());
    Label4 = Named(new QLabel(QStringLiteral("Список авторов")), "Label4");
    AuthorLB = Named(new QListWidget, "AuthorLB");
    AuthorLB->setSelectionMode(QAbstractItemView::MultiSelection);
    AuthorLB->setSortingEnabled(true);
    Label5 = Named(new QLabel(QStringLiteral("Алиасы авторов")), "Label5");
    AAliasesLB = Named(new QListWidget, "AAliasesLB");
    AAliasesLB->setSortingEnabled(true);
    layout->addWidget(Label4, 0, 0);
    layout->addWidget(AuthorLB, 1, 0);
    layout->addWidget(Label5, 0, 1);
    layout->addWidget(AAliasesLB, 1, 1);
    layout->setColumnStretch(0, 2);
    layout->setColumnStretch(1, 1);
}
