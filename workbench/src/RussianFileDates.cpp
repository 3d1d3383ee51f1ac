/*
 * Rewrites the display text of the file dialog's date and size columns through a Russian QLocale.
 * Any other role or column, an invalid index, or a source that is not a QFileSystemModel falls
 * through to QIdentityProxyModel unchanged.
 */
#include "RussianFileDates.h"

#include <QFileSystemModel>
#include <QLocale>

namespace {
// The columns of QFileSystemModel.
constexpr int kSizeColumn = 1;
constexpr int kDateColumn = 3;
} // namespace

QVariant RussianFileDates::data(const QModelIndex& index, int role) const
{
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || !index.isValid()) return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    if (index.column() == kDateColumn) return russian.toString(files->lastModified(source), QLocale::ShortFormat);
    // Directories keep the source's own size text. Files get a size with one decimal in 1024-based
    // units, so 1536 bytes shows as 1,5 with the kilobyte unit.
    if (index.column() == kSizeColumn && !files->isDir(source))
        return russian.formattedDataSize(files->size(source), 1, QLocale::DataSizeTraditionalFormat);
    return QIdentityProxyModel::data(index, role);
}
