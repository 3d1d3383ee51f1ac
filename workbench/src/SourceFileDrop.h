#pragma once
// A file dropped onto the files page: copied into the source folder and attached there as a
// double-click on it in the source list would attach it (a Word document converted first).
// Taken only while the page would attach one: a project current, no source assigned yet.

#include <QObject>

#include <optional>
#include <string>

class PageContext;
class QMimeData;
class SourceFilesPage;

class SourceFileDrop : public QObject {
    Q_OBJECT
public:
    SourceFileDrop(PageContext& context, SourceFilesPage& page); // owned by the page

    // Copies the file into the source folder (unless it lies there already) and attaches it.
    void AttachDroppedFile(const std::string& file);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The one local file a drag carries, when the page would take it now.
    std::optional<std::string> DroppableFile(const QMimeData* data) const;

    PageContext& context_;
    SourceFilesPage& page_;
};
