/*
 * Binds a plain-text memo to one text file of the project folder. Showing loads the current
 * project's file as cp1251 lines, hiding writes the memo back, and F4 reformats the text. loaded_
 * and loadedProject_ hold what was last loaded or saved, so an unedited memo is not rewritten. The
 * memo's Tag marks the project whose file it holds and decides where hiding saves.
 */
#include "BookTextMemo.h"

#include "Cp1251Text.h"
#include "FlatCheckBox.h"
#include "ProjectFolderOnDisk.h"
#include "Tag.h"
#include "WidgetEvents.h"
#include "metadata/BookTexts.h"
#include "text/TextLines.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QWidget>

namespace {
// A project option as its check box on the settings page shows it.
bool projectOption(PageContext& context, const char* name)
{
    // The option is read from the check box of that object name in the main window; a missing box
    // counts as off.
    const auto* box = context.Window()->findChild<TfsCheckBox*>(QString::fromLatin1(name));
    return box && box->isChecked();
}
} // namespace

BookTextMemo::BookTextMemo(PageContext& context, QPlainTextEdit* memo, std::string_view fileName)
    : context_(context), memo_(memo), fileName_(fileName)
{
    OnWidgetEvent(memo_, QEvent::KeyPress, [this](QEvent* event) {
        bool handled = false;
        context_.RunHandler([&] { handled = CitateMemoKeyDown(static_cast<QKeyEvent*>(event)->key()); });
        return handled;
    });
}

std::vector<std::string> BookTextMemo::Lines() const
{
    const std::string text = ToCp1251(memo_->toPlainText());
    // An empty memo gives no lines at all rather than one empty line; the hide handler relies on
    // this to skip saving.
    if (text.empty()) return {};
    // Every line break of the memo stands between two lines: an empty last line is a line too.
    return folio::SplitTextLines(text + "\n");
}

void BookTextMemo::SetLines(const std::vector<std::string>& lines)
{
    QStringList shown;
    for (const std::string& line : lines) shown << FromCp1251(line);
    memo_->setPlainText(shown.join(QLatin1Char('\n')));
}

void BookTextMemo::CitateTabSheetShow()
{
    const long long project = context_.CurrentProjectId();
    if (project == 0) return;
    const std::string folder = context_.CurrentProjectFolder();
    // When there is no project folder or no file, the memo is cleared.
    const auto lines = folder.empty() ? std::nullopt : folio::LoadBookText(folder, fileName_);
    if (lines) SetLines(*lines);
    else memo_->clear();
    SetTag(memo_, project);
    loaded_ = Lines();
    loadedProject_ = project;
}

void BookTextMemo::CitateTabSheetHide()
{
    if (context_.CurrentProjectId() == 0) return;
    const std::vector<std::string> lines = Lines();
    if (lines.empty()) return; // an emptied memo leaves the old file as it is
    // A zero Tag falls back to the current project.
    const long long project = Tag(memo_) != 0 ? Tag(memo_) : context_.CurrentProjectId();
    // The project is compared as well as the text, so identical lines are still saved when they
    // were loaded for another project.
    if (project == loadedProject_ && lines == loaded_) return; // not edited
    const std::string folder = WritableProjectFolder(context_, project);
    if (folder.empty()) return;
    folio::SaveBookText(folder, fileName_, lines);
    // The saved text becomes the baseline that the next hide compares against.
    loaded_ = lines;
    loadedProject_ = project;
}

bool BookTextMemo::CitateMemoKeyDown(int key)
{
    if (key != Qt::Key_F4) return false;
    SetLines(folio::FormatBookText(Lines(), projectOption(context_, "PgAfterEmptyCB"),
                                   projectOption(context_, "VornProcessCB")));
    return true;
}
