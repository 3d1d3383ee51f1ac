/*
 * Accepts a drag onto the files page, or onto the viewer's viewport, when it carries exactly one
 * local regular file while a project is current and no source is assigned. A drop copies the file
 * into the source folder unless it already lies there. It then finds or adds the file's entry in
 * the source list, selects it and calls SourceFilesLBDblClick, so attaching follows the
 * double-click path.
 */
#include "SourceFileDrop.h"

#include "Dialogs.h"
#include "PageContext.h"
#include "SourceFilesPage.h"

#include "io/Error.h"
#include "text/FileNameText.h"

#include <QDropEvent>
#include <QFile>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QUrl>

#include <filesystem>

namespace fs = std::filesystem;

// Parented to the page, so Qt deletes it with the page.
SourceFileDrop::SourceFileDrop(PageContext& context, SourceFilesPage& page)
    : QObject(&page), context_(context), page_(page)
{
    page_.Sheet()->setAcceptDrops(true);
    page_.Sheet()->installEventFilter(this);
    // The viewer takes dropped text itself; a dropped file is the page's.
    page_.SrcFileMemo->viewport()->installEventFilter(this);
}

std::optional<std::string> SourceFileDrop::DroppableFile(const QMimeData* data) const
{
    // Dragging two files, a remote URL or plain text gives nullopt, and the drag is refused.
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls().first().isLocalFile()) return std::nullopt;
    // The same conditions SourceFilesLBDblClick checks, so the cursor shows no drop where
    // attaching would do nothing.
    if (context_.CurrentProjectId() <= 0 || page_.State() != SourceFilesPage::SourceState::None) return std::nullopt;
    // encodeName gives the file system's bytes of the name, which the rest of the code works with.
    const std::string file = QFile::encodeName(data->urls().first().toLocalFile()).toStdString();
    std::error_code ec;
    // A directory, or a path that cannot be checked, is refused.
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    return file;
}

bool SourceFileDrop::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        // A refused drag falls through to the base filter, so the viewer's own text drops still
        // work.
        if (!DroppableFile(drag->mimeData())) break;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const std::optional<std::string> file = DroppableFile(drop->mimeData());
        if (!file) break;
        drop->acceptProposedAction();
        context_.RunHandler([&] { AttachDroppedFile(*file); });
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void SourceFileDrop::AttachDroppedFile(const std::string& file)
{
    const std::string sourceFolder = context_.CurrentFolders().source;
    const fs::path from(file);
    const std::string name = from.filename().string();
    // The copy keeps the dropped file's name directly under the source folder.
    const std::string target = sourceFolder + "/" + name;
    std::error_code ec;
    // An error, such as a source folder that does not exist yet, counts as a different folder, so
    // the file is copied.
    if (!fs::equivalent(from.parent_path(), sourceFolder, ec)) {
        fs::create_directories(sourceFolder, ec);
        if (fs::exists(target, ec)) {
            // Another file of that name waits there already: neither is replaced.
            context_.GetDialogs().ShowMessage(context_.Window(),
                                              QStringLiteral("В папке исходников уже есть файл ") +
                                                  QString::fromStdString(folio::FileNameToUtf8(name)));
            return;
        }
        // copy_options::none makes the copy fail rather than overwrite; the existence check above
        // reports that case first.
        fs::copy_file(from, target, fs::copy_options::none, ec);
        if (ec)
            throw folio::Error("Не удалось скопировать " + folio::FileNameToUtf8(file) + " в " +
                               folio::FileNameToUtf8(target) + ": " + ec.message());
    }
    // The entry in the source list, selected, then attached as by a double-click.
    QListWidget* list = page_.SourceFilesLB;
    QListWidgetItem* entry = nullptr;
    // Entries are matched by the name bytes stored in UserRole, not by their shown text.
    for (int i = 0; i < list->count() && !entry; ++i)
        if (list->item(i)->data(Qt::UserRole).toByteArray().toStdString() == name) entry = list->item(i);
    if (!entry) {
        entry = new QListWidgetItem(QString::fromStdString(folio::FileNameToUtf8(name)), list);
        entry->setData(Qt::UserRole, QByteArray::fromStdString(name));
    }
    list->setCurrentItem(entry);
    entry->setSelected(true);
    page_.SourceFilesLBDblClick();
}
