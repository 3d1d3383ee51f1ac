#include "SourceFilesPage.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>

SourceFilesPage::SourceFilesPage(PageContext& context) : TabPage(context, "FilesTabSheet", QStringLiteral("Файлы"))
{
    auto* layout = new QGridLayout(Sheet());
    Label7 = Named(new QLabel(QStringLiteral(" Исходники")), "Label7");
    SourceFilesLB = Named(new QListWidget, "SourceFilesLB");
    SourceFilesLB->setSelectionMode(QAbstractItemView::SingleSelection);
    SourceFilesLB->setFixedWidth(150);
    SrcFileLabel = Named(new QLabel, "SrcFileLabel");
    SrcFileMemo = Named(new QPlainTextEdit, "SrcFileMemo");
    Label8 = Named(new QLabel, "Label8");
    Label9 = Named(new QLabel(QStringLiteral("Заголовок файла(PDB)")), "Label9");
    TitleEdit = Named(new QLineEdit, "TitleEdit");
    TitleEdit->setMaxLength(30);
    layout->addWidget(Label7, 0, 0);
    layout->addWidget(SourceFilesLB, 1, 0, 4, 1);
    layout->addWidget(SrcFileLabel, 0, 1);
    layout->addWidget(SrcFileMemo, 1, 1);
    layout->addWidget(Label8, 2, 1);
    layout->addWidget(Label9, 3, 1);
    layout->addWidget(TitleEdit, 4, 1);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(1, 1);
}
