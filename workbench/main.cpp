// folioset: the book preparation workbench.

#include "BrowserForm.h"
#include "MainForm.h"
#include "ProgramFolderClaim.h"
#include "QtTranslations.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char* argv[])
{
    // The site page's browser (web engine) shares OpenGL contexts; this must precede the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Листовик 2.0"));
    InstallQtTranslations(app); // without them the standard buttons stay English
    // One copy per program folder: a second would overwrite the first one's tables.
    auto dialogs = std::make_shared<QtDialogs>();
    const auto claim = ProgramFolderClaim::Claim(
        QFileInfo(QCoreApplication::applicationFilePath()).absolutePath().toStdString() + "/", *dialogs);
    if (!claim) return 1;
    TMainForm form({QCoreApplication::applicationFilePath(), dialogs, BrowserFormFactory()});
    form.show();
    return app.exec();
}
