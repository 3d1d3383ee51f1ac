// folioset: the book preparation workbench.

#include "BrowserForm.h"
#include "MainForm.h"
#include "ProgramFolderClaim.h"
#include "QtTranslations.h"

#include "io/Error.h"
#include "settings/ProgramFolder.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdlib>
#include <unistd.h>

int main(int argc, char* argv[])
{
    // The browser's engine refuses to start as root with its sandbox on; a root session (a test
    // machine, a container) gets it without the sandbox rather than not at all.
    if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    // The site page's browser (web engine) shares OpenGL contexts; this must precede the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Листовик 2.0"));
    InstallQtTranslations(app); // without them the standard buttons stay English

    // An installed folioset finds wordstrip and the converters beside itself.
    folio::SetInstalledProgramsFolder(folio::RunningExecutable().parent_path());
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

    // One copy per program folder: a second would overwrite the first one's tables.
    auto dialogs = std::make_shared<QtDialogs>();
    const auto claim = ProgramFolderClaim::Claim(programFolder.Path(), *dialogs);
    if (!claim) return 1;
    TMainForm form({QCoreApplication::applicationFilePath(), dialogs, BrowserFormFactory(), programFolder.folder});
    form.show();
    return app.exec();
}
