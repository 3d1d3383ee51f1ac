#pragma once
// The files page "Файлы" (FilesTabSheet): the source list of the source folder, the source
// viewer, the cover picture and the PDB title edit.

#include "TabPage.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

class SourceFilesPage : public TabPage {
    Q_OBJECT
public:
    explicit SourceFilesPage(PageContext& context);

    void Show() override { FilesTabSheetShow(); }

    void FilesTabSheetShow() {}

    QLabel* Label7 = nullptr; // " Исходники", over the source list
    QListWidget* SourceFilesLB = nullptr;
    QLabel* SrcFileLabel = nullptr;
    QPlainTextEdit* SrcFileMemo = nullptr;
    QLabel* Label8 = nullptr; // the hint line
    QLabel* Label9 = nullptr; // "Заголовок файла(PDB)"
    QLineEdit* TitleEdit = nullptr;
};
