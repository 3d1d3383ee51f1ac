/*
 * Implements the production Dialogs with Qt's standard boxes, each titled with the application's
 * name. The input box and the picture dialog return nothing when cancelled. MakePictureDialog
 * builds the picture dialog; OpenPicture runs it modally and returns the first chosen file.
 */
#include "Dialogs.h"
#include "RussianFileDates.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {
QString title() { return QApplication::applicationName(); }
} // namespace

void QtDialogs::ShowError(QWidget* parent, const QString& text)
{
    QMessageBox::critical(parent, title(), text);
}

void QtDialogs::ShowMessage(QWidget* parent, const QString& text)
{
    QMessageBox::information(parent, title(), text);
}

bool QtDialogs::Confirm(QWidget* parent, const QString& text)
{
    // No is the default button, so Enter alone answers No.
    return QMessageBox::question(parent, title(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

std::optional<QString> QtDialogs::InputBox(QWidget* parent, const QString& caption, const QString& prompt,
                                           const QString& value)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, value, &ok);
    // Cancelling gives nothing, while OK on an empty field gives an empty string; callers tell the
    // two apart.
    if (!ok) return std::nullopt;
    return answer;
}

std::unique_ptr<QFileDialog> MakePictureDialog(QWidget* parent)
{
    auto dialog = std::make_unique<QFileDialog>(parent, QString(), QString(),
                                                QStringLiteral("Картинки (*.jpg *.jpeg *.png *.bmp *.gif);;Все файлы (*)"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // Only one file, and only an existing one, can be chosen.
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setProxyModel(new RussianFileDates(dialog.get())); // the dialog owns it
    return dialog;
}

std::optional<QString> QtDialogs::OpenPicture(QWidget* parent)
{
    const std::unique_ptr<QFileDialog> dialog = MakePictureDialog(parent);
    // An accepted dialog with no selection is treated as cancelled too.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return std::nullopt;
    return dialog->selectedFiles().constFirst();
}
