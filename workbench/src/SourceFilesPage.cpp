/*
 * The files tab. It holds the source list on the left, a viewer of the source's first lines, a
 * hint line and the PDB title edit. Showing it lists the source folder and reads the project's
 * config to set the source state: None, Missing or Present, each with its own label colour. A
 * present source is loaded into the viewer only once per project id, tracked by the viewer's tag,
 * with cp866 recoding when needed. Double-clicking a list entry attaches it through AttachSource
 * and shows the page again. F2 to F8 in the viewer reload, load a line count once, choose a cover,
 * set the citation or project name, test replacements or preview.
 */
#include "SourceFilesPage.h"


#include "CoverThumbnail.h"
#include "Cp1251Text.h"
#include "SourceFileDrop.h"
#include "Dialogs.h"
#include "FlatCheckBox.h"
#include "PageContext.h"
#include "ReferenceChoice.h"
#include "Tag.h"
#include "WaitCursor.h"
#include "WindowFeedback.h"

#include "io/Error.h"
#include "metadata/CoverPicture.h"
#include "pipeline/AttachSource.h"
#include "pipeline/SourceEncoding.h"
#include "pipeline/WordConversion.h"
#include "project/Projects.h"
#include "replace/ReplacementTable.h"
#include "settings/AppSettings.h"
#include "text/Capitals.h"
#include "text/Cp866.h"
#include "text/DetectCp1251.h"
#include "text/FormatText.h"
#include "text/TextLines.h"
#include "text/FileNameText.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <filesystem>

namespace {

// The short hint stays until the page is first shown with a project; kHint ends both longer hints.
const QString kFirstHint = QStringLiteral("F5 - копировать в цитату, F6 - указать название");
const QString kHint = QStringLiteral("F5 уст.цитату,F6 уст.назван.,F7 тест выражений,F8 предпросмотр");
const QString kNeedSelection = QStringLiteral("Для работы функции необходимо выделить текст.");

// The viewer's text as cp1251 lines, and back.
std::vector<std::string> ViewerLines(const QPlainTextEdit* memo)
{
    std::vector<std::string> lines;
    // An empty viewer yields no lines rather than one empty line.
    if (memo->document()->isEmpty()) return lines;
    // Split on '\n', so "a\nb" gives two lines and a trailing newline gives a final empty one;
    // SetViewerLines joins them back the same way.
    for (const QString& line : memo->toPlainText().split(QLatin1Char('\n'))) lines.push_back(ToCp1251(line));
    return lines;
}

void SetViewerLines(QPlainTextEdit* memo, const std::vector<std::string>& lines)
{
    QStringList text;
    for (const std::string& line : lines) text << FromCp1251(line);
    memo->setPlainText(text.join(QLatin1Char('\n')));
}

} // namespace

namespace {
// A file name's bytes as the editor reads them (the file is found by its bytes).
QString FileNameText(const std::string& name)
{
    return QString::fromStdString(folio::FileNameToUtf8(name));
}
} // namespace

SourceFilesPage::SourceFilesPage(PageContext& context) : TabPage(context, "FilesTabSheet", QStringLiteral("Файлы"))
{
    auto* layout = new QHBoxLayout(Sheet());
    SourceListPanel = Named(new QWidget, "SourceListPanel");
    auto* listLayout = new QVBoxLayout(SourceListPanel);
    listLayout->setContentsMargins(0, 0, 0, 0);
    Label7 = Named(new QLabel(QStringLiteral(" Исходники")), "Label7");
    SourceFilesLB = Named(new QListWidget, "SourceFilesLB");
    SourceFilesLB->setSelectionMode(QAbstractItemView::SingleSelection);
    SourceFilesLB->setSortingEnabled(false);
    // A fixed 150-pixel width; the panel is hidden once a source is loaded.
    SourceListPanel->setFixedWidth(150);
    listLayout->addWidget(Label7);
    listLayout->addWidget(SourceFilesLB);
    SrcFileLabel = Named(new QLabel(QStringLiteral("Файл-источник не назначен")), "SrcFileLabel");
    SrcFileMemo = Named(new QPlainTextEdit, "SrcFileMemo");
    SrcFileMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Label8 = Named(new QLabel(kFirstHint), "Label8");
    Label8->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred); // a long hint never widens the window
    Label9 = Named(new QLabel(QStringLiteral("Заголовок файла(PDB)")), "Label9");
    TitleEdit = Named(new QLineEdit, "TitleEdit");
    Title = new PdbTitle(context, TitleEdit);
    // The list's panel on the left goes away once a source is loaded; the viewer takes its room.
    layout->addWidget(SourceListPanel);
    auto* right = new QVBoxLayout;
    right->addWidget(SrcFileLabel);
    CoverThumb = new CoverThumbnail;
    auto* viewerRow = new QHBoxLayout;
    viewerRow->addWidget(SrcFileMemo, 1);
    viewerRow->addWidget(CoverThumb, 0, Qt::AlignTop);
    right->addLayout(viewerRow, 1);
    right->addWidget(Label8);
    right->addWidget(Label9);
    right->addWidget(TitleEdit);
    layout->addLayout(right, 1);

    connect(SourceFilesLB, &QListWidget::itemDoubleClicked, this,
            [this] { context_.RunHandler([this] { SourceFilesLBDblClick(); }); });
    // The page filters the viewer's keys and double-clicks on both labels; see eventFilter.
    SrcFileMemo->installEventFilter(this);
    Label7->installEventFilter(this);
    SrcFileLabel->installEventFilter(this);
    // The drop handler is owned by the page, so nothing here keeps it.
    new SourceFileDrop(context, *this);
}

bool SourceFilesPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == SrcFileMemo && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int code = key->key();
        const Qt::KeyboardModifiers modifiers = key->modifiers();
        // Only F2 to F8 reach the handler. Returning false lets the viewer get every key too,
        // including these.
        if (code >= Qt::Key_F2 && code <= Qt::Key_F8)
            context_.RunHandler([&] { SrcFileMemoKeyDown(code, modifiers); });
        return false; // the viewer gets the key as well
    }
    if ((watched == Label7 || watched == SrcFileLabel) && event->type() == QEvent::MouseButtonDblClick) {
        context_.RunHandler([this] { Label7DblClick(); });
        // A double-click on either label opens the cover choice, and the event is consumed.
        return true;
    }
    return TabPage::eventFilter(watched, event);
}

void SourceFilesPage::Reset()
{
    TabPage::Reset();
    SourceFilesLB->clear();
    CoverThumb->Clear();
    SetState(SourceState::None, QStringLiteral("Файл-источник не назначен"));
}

bool SourceFilesPage::CheckBox(const char* name) const
{
    const auto* box = context_.Window()->findChild<TfsCheckBox*>(QString::fromLatin1(name));
    // A box missing from the window counts as unchecked.
    return box && box->isChecked();
}

void SourceFilesPage::SetCheckBox(const char* name, bool on)
{
    if (auto* box = context_.Window()->findChild<TfsCheckBox*>(QString::fromLatin1(name))) box->setChecked(on);
}

void SourceFilesPage::SetState(SourceState state, const QString& text)
{
    state_ = state;
    SrcFileLabel->setText(text);
    // Label colours: None is red, Present is green, Missing is yellow.
    const char* colour = state == SourceState::None ? "rgb(255,0,0)" : state == SourceState::Present ? "rgb(0,128,0)" : "rgb(255,255,0)";
    SrcFileLabel->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(QLatin1String(colour)));
}

void SourceFilesPage::RecodeViewerFromCp866()
{
    std::vector<std::string> lines = ViewerLines(SrcFileMemo);
    for (std::string& line : lines) folio::Cp866ToCp1251InPlace(line);
    SetViewerLines(SrcFileMemo, lines);
}

void SourceFilesPage::FilesTabSheetShow()
{
    const long long id = context_.CurrentProjectId();
    // With no current project, the page keeps whatever it showed before.
    if (id <= 0) return;
    Title->UpdateTitle(false);
    Label8->setText(kHint);
    const folio::Folders folders = context_.CurrentFolders();
    SourceFilesLB->clear();
    for (const std::string& name : folio::ListFolderFiles(folders.source + "/")) {
        // The list shows the name as the editor's system spells it; the file is found by its bytes.
        auto* item = new QListWidgetItem(FileNameText(name), SourceFilesLB);
        item->setData(Qt::UserRole, QByteArray::fromStdString(name));
    }

    const std::string folder = context_.CurrentProjectFolder();
    if (folder.empty()) { // a project without a folder of its own has no source to show
        CoverThumb->Clear();
        return;
    }
    const folio::IniFile config(folder + std::string(folio::projectkeys::ConfigFileName));
    CoverThumb->ShowFor(folder, Read(config, folio::projectkeys::BaseName));
    const std::string source = Read(config, folio::projectkeys::Source);
    if (source.empty()) {
        SetState(SourceState::None, QStringLiteral("Файл-источник не назначен"));
        SourceListPanel->setVisible(true);
        SrcFileMemo->clear();
        SetTag(SrcFileMemo, 0);
        return;
    }
    // A missing file changes only the label; the viewer and the list panel keep their last state.
    if (!std::filesystem::exists(folder + source)) {
        SetState(SourceState::Missing, QStringLiteral("Источник указан, но файл отсутствует"));
        return;
    }
    SetState(SourceState::Present, QStringLiteral("Источник указан(") + FileNameText(source) + QLatin1Char(')'));
    // A count from F3 (linesOnce_) overrides the stored setting for this load only; more than 10
    // lines turns the vertical scroll bar on.
    const int lines = linesOnce_ ? *linesOnce_ : Read(context_.Settings(), folio::appkeys::OptionsReadLines);
    SrcFileMemo->setVerticalScrollBarPolicy(lines > 10 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    SrcFileMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Label8->setText(QStringLiteral("F2 обновить,F3 загр.строки,F4 выбр. картинку,") + kHint);
    // A tag equal to the project id means the viewer already holds this project's source. F2, F3
    // and F7 set it to 0 to force a reload.
    if (Tag(SrcFileMemo) == id) return;

    SrcFileMemo->clear();
    folio::SourcePreview preview =
        folio::ReadSourcePreview(folder + source, lines, folio::MaxSourceBytes(context_.Settings()));
    // A UTF-8 source has been recoded already; anything else is tested for cp866 (on the
    // bytes, before the viewer sees them: the viewer does not keep every byte as it is).
    bool recode = CheckBox("RecodeCB");
    if (!recode && !preview.wasUtf8 && folio::NeedsCp866Recoding(preview.lines)) {
        recode = true;
        // The detection is stored in RecodeCB and the options saved, so later loads recode without
        // testing again.
        SetCheckBox("RecodeCB", true);
        context_.Host().SaveProjectOptions();
    }
    // A UTF-8 source is never recoded, even with RecodeCB on.
    if (recode && !preview.wasUtf8)
        for (std::string& line : preview.lines) folio::Cp866ToCp1251InPlace(line);
    SetViewerLines(SrcFileMemo, preview.lines);
    DetectAuthors();
    Title->UpdateTitle(false);
    SetTag(SrcFileMemo, id);
    SourceListPanel->setVisible(false);
}

void SourceFilesPage::SourceFilesLBDblClick()
{
    const long long id = context_.CurrentProjectId();
    // Attaching works only while no source is assigned; Missing and Present states ignore the
    // double-click.
    if (id <= 0 || state_ != SourceState::None) return;
    const QList<QListWidgetItem*> selected = SourceFilesLB->selectedItems();
    if (selected.isEmpty()) return;
    QListWidgetItem* entry = selected.first();
    const folio::Folders folders = context_.CurrentFolders();
    // The path is built from the entry's stored name bytes, not its shown text.
    const std::string file = folders.source + "/" + entry->data(Qt::UserRole).toByteArray().toStdString();

    folio::AttachResult attached;
    {
        WaitCursor wait;
        WindowFeedback::Busy busy(context_.Feedback());
        if (folio::IsWordDocumentName(std::filesystem::path(file).filename().string()))
            busy.Step(QStringLiteral("Преобразование документа Word"));
        folio::ChildWait childWait;
        // The child process, such as a Word conversion, gets at most 10 minutes.
        childWait.bound = std::chrono::minutes(10);
        // The window repaints while the office works; the editor's input waits.
        childWait.whileWaiting = &WindowFeedback::PaintOnce;
        attached = folio::AttachSource(folders.program, folders.source, context_.CurrentProjectFolder(), file, childWait,
                                       folio::MaxSourceBytes(context_.Settings()));
    }
    // The wait cursor and busy feedback end with the block above, before any message appears.
    if (!attached.ok) {
        context_.GetDialogs().ShowMessage(context_.Window(), QString::fromUtf8(attached.message.c_str()));
        return;
    }
    // The entry takes the name AttachSource reports, which may differ from the file picked (a
    // converted document).
    entry->setText(FileNameText(attached.entry));
    entry->setData(Qt::UserRole, QByteArray::fromStdString(attached.entry));
    // Showing the active page again loads the newly assigned source into the viewer.
    context_.Host().RunPageShow(context_.Host().ActivePage());
    // Unless NoDetectEncCB is checked, text not recognised as cp1251 switches RecodeCB on, saves
    // the options and recodes the viewer in place.
    if (!CheckBox("NoDetectEncCB") && !folio::DetectCp1251(folio::JoinTextLines(ViewerLines(SrcFileMemo)))) {
        SetCheckBox("RecodeCB", true);
        context_.Host().SaveProjectOptions();
        RecodeViewerFromCp866();
    }
    DetectAuthors();
    Title->UpdateTitle(true);
}

void SourceFilesPage::DetectAuthors()
{
    DetectAuthorsByAliases(context_, SrcFileMemo->toPlainText());
}

void SourceFilesPage::SrcFileMemoKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    PageHost& host = context_.Host();
    switch (key) {
    case Qt::Key_F2:
        // Clearing the tag makes the next show read the source from disk again.
        SetTag(SrcFileMemo, 0);
        host.RunPageShow(host.ActivePage());
        break;
    case Qt::Key_F3: LoadLinesOnce(); break;
    case Qt::Key_F4:
        // F4 opens the cover choice only without Shift, Ctrl or Alt.
        if ((modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0) Label7DblClick();
        break;
    case Qt::Key_F5: SetCitation(); break;
    case Qt::Key_F6: SetProjectName(); break;
    case Qt::Key_F7: {
        std::vector<std::string> lines = ViewerLines(SrcFileMemo);
        // F7 applies "rbefore.tbl" to the viewer's text only. The tag is cleared so the next show
        // reloads the file and drops the test result.
        folio::ApplyReplacementTable(context_.CurrentProjectFolder(), "rbefore.tbl", lines);
        SetViewerLines(SrcFileMemo, lines);
        SetTag(SrcFileMemo, 0);
        break;
    }
    case Qt::Key_F8: Preview(); break;
    default: break;
    }
}

void SourceFilesPage::LoadLinesOnce()
{
    const std::optional<QString> answer = context_.GetDialogs().InputBox(
        context_.Window(), QStringLiteral("Загрузка строк"), QStringLiteral("Введите количество"), QString());
    // Cancel or empty input does nothing.
    if (!answer || answer->isEmpty()) return;
    bool ok = false;
    // " 25 " gives 25; "abc" gives the wrong-number message.
    const int count = answer->trimmed().toInt(&ok);
    if (!ok) {
        context_.GetDialogs().ShowMessage(context_.Window(), QStringLiteral("Неверное число."));
        return;
    }
    // The count goes to this one load only: the standing "readlines" of the settings file
    // stays as it is, and is not even rewritten (another program may use the file meanwhile).
    SetTag(SrcFileMemo, 0);
    linesOnce_ = count;
    // The one-time count is cleared on success and on failure alike (the exception is rethrown),
    // so it never leaks into a later show.
    try {
        context_.Host().RunPageShow(context_.Host().ActivePage());
    } catch (...) {
        linesOnce_.reset();
        throw;
    }
    linesOnce_.reset();
}

void SourceFilesPage::SetCitation()
{
    // Line breaks in the selection come as U+2029, turned into '\n' before splitting.
    QString selected = SrcFileMemo->textCursor().selectedText();
    if (selected.isEmpty()) {
        context_.GetDialogs().ShowMessage(context_.Window(), kNeedSelection);
        return;
    }
    TabPage& citation = context_.Host().PageAt(static_cast<int>(PageId::Citation));
    citation.Hide();
    selected.replace(QChar(0x2029), QLatin1Char('\n'));
    std::vector<std::string> lines;
    for (const QString& line : selected.split(QLatin1Char('\n'))) lines.push_back(ToCp1251(line));
    folio::FormatOptions options;
    // Citation formatting always breaks paragraphs after empty lines; post-processing follows
    // VornProcessCB.
    options.AfterEmptyLine = true;
    options.PostProcess = CheckBox("VornProcessCB");
    QString text;
    for (const std::string& line : folio::FormatText(lines, options).lines) text += FromCp1251(line) + QLatin1Char('\n');
    // Leading spaces and tabs are dropped. The trailing loop removes only spaces, so it stops at
    // the newline each formatted line ends with: "  abc \n" gives "...abc \n...".
    qsizetype start = 0;
    while (start < text.size() && (text[start] == QLatin1Char(' ') || text[start] == QLatin1Char('\t'))) ++start;
    qsizetype end = text.size();
    while (end > start && text[end - 1] == QLatin1Char(' ')) --end;
    if (auto* memo = citation.Sheet()->findChild<QPlainTextEdit*>(QStringLiteral("CitateMemo"))) {
        memo->setPlainText(QStringLiteral("...") + text.mid(start, end - start) + QStringLiteral("..."));
        SetTag(memo, context_.CurrentProjectId());
    }
    citation.Hide();
}

void SourceFilesPage::SetProjectName()
{
    const QString selected = SrcFileMemo->textCursor().selectedText();
    if (selected.isEmpty()) {
        context_.GetDialogs().ShowMessage(context_.Window(), kNeedSelection);
        return;
    }
    const long long id = context_.CurrentProjectId();
    if (id <= 0) return;
    // The 30-character limit counts the selection before its leading spaces and tabs are removed.
    if (selected.size() > 30) {
        context_.GetDialogs().ShowMessage(context_.Window(), QStringLiteral("Слишком много выделили."));
        return;
    }
    qsizetype start = 0;
    while (start < selected.size() && (selected[start] == QLatin1Char(' ') || selected[start] == QLatin1Char('\t'))) ++start;
    // The name is lower-cased, then its first byte capitalised, so "  ИВАН" becomes "Иван".
    std::string name = ToCp1251(selected.mid(start).toLower());
    if (name.empty()) return;
    name[0] = folio::UpCaseCyrillic(name[0]);
    auto* tree = context_.Window()->findChild<QTreeWidget*>(QStringLiteral("ProjectTreeView"));
    for (int i = 0; tree && i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* node = tree->topLevelItem(i);
        // Setting the text runs the tree's edit-completion handler, which renames the project.
        if (node->data(0, Qt::UserRole).toLongLong() == id) node->setText(0, FromCp1251(name));
    }
    Title->UpdateTitle(true);
}

void SourceFilesPage::Preview()
{
    PageHost& host = context_.Host(); // the paragraph choice is the settings page's
    const std::string folder = context_.CurrentProjectFolder();
    // The first pass formats with the current paragraph choice. If that choice is not 0, the loop
    // ends there. With 0, many indents selects choice 2 and keeps the result; otherwise choice 1
    // is set, the original text restored, and a second pass with sentence breaks runs and ends the
    // loop.
    for (;;) {
        std::vector<std::string> lines = ViewerLines(SrcFileMemo);
        if (CheckBox("RBeforeCB")) folio::ApplyReplacementTable(folder, "rbefore.tbl", lines);
        // The replacement table changed only the copied lines, so this is still the viewer's
        // unformatted text.
        const QString before = SrcFileMemo->toPlainText();
        folio::FormatOptions options;
        options.AfterEmptyLine = CheckBox("PgAfterEmptyCB");
        options.SentenceBreaks = host.AbzItemIndex() == 1;
        options.PostProcess = CheckBox("VornProcessCB");
        folio::FormatResult result = folio::FormatText(lines, options);
        if (CheckBox("RAfterCB")) folio::ApplyReplacementTable(folder, "rafter.tbl", result.lines);
        SetViewerLines(SrcFileMemo, result.lines);
        if (host.AbzItemIndex() != 0) break;
        if (result.ManyIndents) {
            host.SetAbzItemIndex(2);
            break;
        }
        host.SetAbzItemIndex(1);
        SrcFileMemo->setPlainText(before);
    }
    // Saving stores the paragraph choice the loop may have set.
    context_.Host().SaveProjectOptions();
}

void SourceFilesPage::Label7DblClick()
{
    const std::string folder = context_.CurrentProjectFolder();
    if (context_.CurrentProjectId() <= 0 || folder.empty()) return;
    const folio::IniFile config(folder + std::string(folio::projectkeys::ConfigFileName));
    const std::string basename = Read(config, folio::projectkeys::BaseName);
    // A cover needs the project's base name; without it the editor is asked to assign a source
    // first.
    if (basename.empty()) {
        context_.GetDialogs().ShowMessage(context_.Window(), QStringLiteral("Сначала укажите исходник."));
        return;
    }
    const std::optional<QString> picked = context_.GetDialogs().OpenPicture(context_.Window());
    if (!picked) return;
    // The picked file is opened by the file system's bytes of its name; the options are saved
    // first, so that the stored "Назначена картинка" is not overwritten by the box's old state.
    context_.Host().SaveProjectOptions();
    folio::AssignCoverPicture(folder, context_.CurrentFolders().jobs, basename, QFile::encodeName(*picked).toStdString(),
                              folio::PickedPicture::Moved);
    CoverThumb->ShowFor(folder, basename);
    // Reloading the options brings the window's boxes in line with what AssignCoverPicture stored.
    context_.Host().LoadProjectOptions();
}
