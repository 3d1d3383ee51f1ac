// folioset: the book preparation workbench.

#include "BrowserForm.h"
#include "MainForm.h"

#include "io/Error.h"
#include "settings/ProgramFolder.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Листовик 2.0"));

    folio::ProgramFolder programFolder;
    try {
        std::vector<std::string> arguments;
        for (const QString& a : QCoreApplication::arguments()) arguments.push_back(a.toStdString());
        const auto chosen = folio::TakeProgramFolderOption(arguments);
        programFolder = folio::ResolveProgramFolder(
            folio::CurrentProgramFolderInputs(chosen, QCoreApplication::applicationFilePath().toStdString()));
    } catch (const folio::Error& e) {
        QMessageBox::critical(nullptr, QApplication::applicationName(), QString::fromStdString(e.what()));
        return 1;
    }

    TMainForm form({QCoreApplication::applicationFilePath(), nullptr, BrowserFormFactory(), programFolder.folder});
    form.show();
    return app.exec();
}
