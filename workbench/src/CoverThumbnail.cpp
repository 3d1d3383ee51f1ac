/*
 * Shows a project's cover as a small label scaled into kBox. The picture is read from basename +
 * ".jpg" in the project folder; a missing or unreadable one clears and hides the label.
 */
#include "CoverThumbnail.h"

#include "text/FileNameText.h"

#include <QFile>
#include <QImageReader>
#include <QPixmap>

CoverThumbnail::CoverThumbnail(QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("CoverThumbLabel"));
    setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    // The width stays at the box's 96 pixels, whatever picture is shown.
    setFixedWidth(kBox.width());
    hide();
}

void CoverThumbnail::Clear()
{
    clear();
    setToolTip(QString());
    hide();
}

void CoverThumbnail::ShowFor(const std::string& projectFolder, const std::string& basename)
{
    if (projectFolder.empty() || basename.empty()) {
        Clear();
        return;
    }
    const std::string file = projectFolder + basename + ".jpg";
    // decodeName turns the byte path into a QString using the local file-name encoding.
    QImageReader reader(QFile::decodeName(QByteArray::fromStdString(file)));
    reader.setDecideFormatFromContent(true); // named ".jpg" whatever the picture is
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // The picture is scaled while it is read, keeping its aspect ratio within 96×128. For example,
    // 600×800 is read as 96×128, and 800×600 as 96×72.
    if (size.isValid()) reader.setScaledSize(size.scaled(kBox, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull()) {
        Clear();
        return;
    }
    setPixmap(QPixmap::fromImage(image));
    setToolTip(QString::fromStdString(folio::FileNameToUtf8(basename + ".jpg")));
    show();
}
