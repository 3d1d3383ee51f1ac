#pragma once
// The files page "Файлы" (FilesTabSheet): the source list of the source folder, the source
// viewer with its keys F2 to F8, the cover picture and the PDB title edit.

#include "PdbTitle.h"
#include "TabPage.h"

#include <QString>

#include <optional>

class CoverThumbnail;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QWidget;

class SourceFilesPage : public TabPage {
    Q_OBJECT
public:
    explicit SourceFilesPage(PageContext& context);

    void Show() override { FilesTabSheetShow(); }
    void Reset() override;

    void FilesTabSheetShow();
    void SourceFilesLBDblClick();
    // Returns nothing: the key is left to the viewer as well.
    void SrcFileMemoKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void Label7DblClick();

    // The source status label's states.
    enum class SourceState { None, Present, Missing };
    SourceState State() const { return state_; }

    QLabel* Label7 = nullptr; // " Исходники", over the source list
    QWidget* SourceListPanel = nullptr;
    QListWidget* SourceFilesLB = nullptr;
    QLabel* SrcFileLabel = nullptr;
    QPlainTextEdit* SrcFileMemo = nullptr;
    QLabel* Label8 = nullptr; // the hint line
    QLabel* Label9 = nullptr; // "Заголовок файла(PDB)"
    QLineEdit* TitleEdit = nullptr;
    CoverThumbnail* CoverThumb = nullptr; // the cover picture, small
    // The title in TitleEdit: UpdateTitle, TitleEditKeyPress.
    PdbTitle* Title = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetState(SourceState state, const QString& text);
    void LoadLinesOnce();       // F3
    void SetCitation();         // F5
    void SetProjectName();      // F6
    void Preview();             // F8
    bool CheckBox(const char* name) const;
    void SetCheckBox(const char* name, bool on);
    void RecodeViewerFromCp866();
    void DetectAuthors(); // the project's authors from the viewer's text, by their aliases

    SourceState state_ = SourceState::None;
    // F3's count while its one load runs; the settings' "readlines" is never touched for it.
    std::optional<int> linesOnce_;
};
