#include "GenresSeriesPage.h"

#include "FlatCheckBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

GenresSeriesPage::GenresSeriesPage(PageContext& context)
    : TabPage(context, "GenresTabSheet", QStringLiteral("Жанры и Серии"))
{
    auto* layout = new QGridLayout(Sheet());
    Label11 = Named(new QLabel(QStringLiteral("Жанры книги")), "Label11");
    GenresLB = Named(new QListWidget, "GenresLB");
    GenresLB->setSelectionMode(QAbstractItemView::MultiSelection);
    Label12 = Named(new QLabel(QStringLiteral("Серии книги")), "Label12");
    SeriesLB = Named(new QListWidget, "SeriesLB");
    SeriesLB->setSelectionMode(QAbstractItemView::SingleSelection);
    SeriesLB->setSortingEnabled(true);
    Label13 = Named(new QLabel(QStringLiteral("Номер в серии")), "Label13");
    InSeriesNoEdit = Named(new QLineEdit, "InSeriesNoEdit");
    InSeriesNoEdit->setMaxLength(3);
    InSeriesNoEdit->setFixedWidth(40);
    StoryCB = Named(new TfsCheckBox(QStringLiteral("Рассказ")), "StoryCB");
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Label13);
    bottom->addWidget(InSeriesNoEdit);
    bottom->addSpacing(16);
    bottom->addWidget(StoryCB);
    bottom->addStretch(1);
    layout->addWidget(Label11, 0, 0);
    layout->addWidget(GenresLB, 1, 0);
    layout->addWidget(Label12, 0, 1);
    layout->addWidget(SeriesLB, 1, 1);
    layout->addLayout(bottom, 2, 0, 1, 2);
}
