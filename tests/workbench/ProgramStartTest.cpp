// Start-up of the program around its window: one copy per program folder, Qt's own texts
// (buttons, file dialogs) in Russian.

#include "Dialogs.h"
#include "ProgramFolderClaim.h"
#include "QtTranslations.h"
#include "ScriptedDialogs.h"
#include "TestFiles.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLocale>
#include <QTreeView>
#include <QPushButton>
#include <QTest>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

// Each private slot runs as its own test under QTEST_MAIN. Every translation test installs Qt's
// translations itself, so none of them depends on another having run first.
class ProgramStartTest : public QObject {
    Q_OBJECT
private slots:
    void aSecondCopyOnTheSameFolderIsRefused();
    void aCrashedCopyLeavesTheFolderFree();
    void standardButtonsSpeakRussian();
    void fileDialogSpeaksRussian();
    void pictureDialogWritesDatesTheRussianWay();
};

// A claim is held for one folder for as long as its returned handle lives. A refused claim shows
// exactly one message, and that message names the folder. Once the first handle is reset, the same
// folder can be claimed again without any message.
void ProgramStartTest::aSecondCopyOnTheSameFolderIsRefused()
{
    testsupport::TempDir one, other;
    ScriptedDialogs dialogs;
    auto first = ProgramFolderClaim::Claim(one.str(), dialogs);
    QVERIFY(first);
    QVERIFY(dialogs.shown.isEmpty());
    // The refusal is reported through the scripted dialogs rather than a real window, so it lands
    // in shown, where the next checks read it.
    QVERIFY(!ProgramFolderClaim::Claim(one.str(), dialogs));
    QCOMPARE(dialogs.shown.size(), 1);
    QVERIFY(dialogs.shown[0].startsWith("message: "));
    QVERIFY(dialogs.shown[0].contains(QString::fromStdString(one.str())));
    QVERIFY(ProgramFolderClaim::Claim(other.str(), dialogs)); // another folder is free
    first.reset(); // the first copy ends
    QVERIFY(ProgramFolderClaim::Claim(one.str(), dialogs));
    // Still one message in all: neither the claim on the other folder nor the claim after the
    // reset showed anything.
    QCOMPARE(dialogs.shown.size(), 1);
}

// The claim must end with the process itself, not with a destructor. SIGKILL runs no cleanup in
// the child, yet the parent must afterwards claim the same folder silently.
void ProgramStartTest::aCrashedCopyLeavesTheFolderFree()
{
    testsupport::TempDir folder;
    // Only the forked child takes the claim and dies. The parent survives to check the folder.
    const pid_t child = fork();
    if (child == 0) {
        ScriptedDialogs dialogs;
        auto claim = ProgramFolderClaim::Claim(folder.str(), dialogs);
        raise(SIGKILL); // dies holding its claim
        // Reached only if raise returns. _exit skips destructors, so the child never removes the
        // TempDir it shares with the parent.
        _exit(claim ? 0 : 1);
    }
    QVERIFY(child > 0);
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    // WIFSIGNALED confirms that the child died from the signal rather than by exiting.
    QVERIFY(WIFSIGNALED(status));
    ScriptedDialogs dialogs;
    QVERIFY(ProgramFolderClaim::Claim(folder.str(), dialogs));
    QVERIFY(dialogs.shown.isEmpty());
}

void ProgramStartTest::standardButtonsSpeakRussian()
{
    QVERIFY(InstallQtTranslations(*QCoreApplication::instance()));
    QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
    // The ampersand that marks a keyboard accelerator is stripped before comparing, so only the
    // visible words are checked.
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text().remove('&'), QStringLiteral("Отмена"));
    QCOMPARE(buttons.button(QDialogButtonBox::Yes)->text().remove('&'), QStringLiteral("Да"));
    QCOMPARE(buttons.button(QDialogButtonBox::No)->text().remove('&'), QStringLiteral("Нет"));
}

// The picture dialog lists folders and pictures by their kind; Qt's own translations lack
// some of those words, and a picture's kind comes from the MIME database in the locale's
// language.
void ProgramStartTest::fileDialogSpeaksRussian()
{
    QVERIFY(InstallQtTranslations(*QCoreApplication::instance()));
    testsupport::TempDir folder;
    std::filesystem::create_directory(folder.path() / "Обложки");
    { std::ofstream(folder.path() / "cover.jpg") << "\xFF\xD8\xFF"; }
    QFileSystemModel model;
    const QModelIndex root = model.setRootPath(QString::fromStdString(folder.path().string()));
    // QFileSystemModel fills a folder on a background thread. The row count is therefore polled
    // for up to 10000 ms until both the folder and the picture appear.
    QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(root), 2, 10000);
    auto kindOf = [&](const QString& name) {
        const QModelIndex item = model.index(QString::fromStdString((folder.path() / name.toStdString()).string()));
        return model.type(item);
    };
    QCOMPARE(kindOf(QStringLiteral("Обложки")), QStringLiteral("Папка"));
    // The picture's kind must name its format and must not contain the English word. On failure,
    // the actual kind text is printed.
    QVERIFY2(kindOf(QStringLiteral("cover.jpg")).contains(QStringLiteral("JPEG")), qPrintable(kindOf("cover.jpg")));
    QVERIFY2(!kindOf(QStringLiteral("cover.jpg")).contains(QStringLiteral("image")), qPrintable(kindOf("cover.jpg")));
}

// Qt's own model writes a file's date in the system locale, which Qt reads before main: the
// dialog writes it the Russian way on any machine.
void ProgramStartTest::pictureDialogWritesDatesTheRussianWay()
{
    QVERIFY(InstallQtTranslations(*QCoreApplication::instance()));
    testsupport::TempDir folder;
    { std::ofstream(folder.path() / "cover.jpg") << "\xFF\xD8\xFF"; }
    // The file list is found by its object name inside the dialog. If no such child exists, the
    // QVERIFY below stops the test.
    const std::unique_ptr<QFileDialog> dialog = MakePictureDialog(nullptr);
    dialog->setDirectory(QString::fromStdString(folder.path().string()));
    auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    QVERIFY(list);
    // Rows and columns are read through the view's own model and root index, so the checks see
    // exactly what the dialog shows.
    QAbstractItemModel* shown = list->model();
    QTRY_COMPARE_WITH_TIMEOUT(shown->rowCount(list->rootIndex()), 1, 10000);
    const QModelIndex name = shown->index(0, 0, list->rootIndex());
    QCOMPARE(name.data().toString(), QStringLiteral("cover.jpg"));
    const QDateTime modified = QFileInfo(QString::fromStdString((folder.path() / "cover.jpg").string())).lastModified();
    // Column 3 holds the modified date. The expected text is built with an explicit Russian
    // locale, so the check holds whatever the machine's locale is.
    QCOMPARE(shown->index(0, 3, list->rootIndex()).data().toString(),
             QLocale(QLocale::Russian, QLocale::Russia).toString(modified, QLocale::ShortFormat));
}

QTEST_MAIN(ProgramStartTest)
#include "ProgramStartTest.moc"
