// Start-up of the program around its window: one copy per program folder, Qt's own texts
// (buttons, file dialogs) in Russian.

#include "ProgramFolderClaim.h"
#include "QtTranslations.h"
#include "ScriptedDialogs.h"
#include "TestFiles.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

class ProgramStartTest : public QObject {
    Q_OBJECT
private slots:
    void aSecondCopyOnTheSameFolderIsRefused();
    void aCrashedCopyLeavesTheFolderFree();
    void standardButtonsSpeakRussian();
    void fileDialogSpeaksRussian();
    void fileDialogDatesAreRussian();
    void theProcessLocaleIsLeftAsItWas();
};

namespace {
std::optional<std::string> lcAllAtStart; // LC_ALL before the application
std::string cLocaleAtStart;              // what the C library's locale became from it
} // namespace

void ProgramStartTest::aSecondCopyOnTheSameFolderIsRefused()
{
    testsupport::TempDir one, other;
    ScriptedDialogs dialogs;
    auto first = ProgramFolderClaim::Claim(one.str(), dialogs);
    QVERIFY(first);
    QVERIFY(dialogs.shown.isEmpty());
    QVERIFY(!ProgramFolderClaim::Claim(one.str(), dialogs));
    QCOMPARE(dialogs.shown.size(), 1);
    QVERIFY(dialogs.shown[0].startsWith("message: "));
    QVERIFY(dialogs.shown[0].contains(QString::fromStdString(one.str())));
    QVERIFY(ProgramFolderClaim::Claim(other.str(), dialogs)); // another folder is free
    first.reset(); // the first copy ends
    QVERIFY(ProgramFolderClaim::Claim(one.str(), dialogs));
    QCOMPARE(dialogs.shown.size(), 1);
}

void ProgramStartTest::aCrashedCopyLeavesTheFolderFree()
{
    testsupport::TempDir folder;
    const pid_t child = fork();
    if (child == 0) {
        ScriptedDialogs dialogs;
        auto claim = ProgramFolderClaim::Claim(folder.str(), dialogs);
        raise(SIGKILL); // dies holding its claim
        _exit(claim ? 0 : 1);
    }
    QVERIFY(child > 0);
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status));
    ScriptedDialogs dialogs;
    QVERIFY(ProgramFolderClaim::Claim(folder.str(), dialogs));
    QVERIFY(dialogs.shown.isEmpty());
}

void ProgramStartTest::standardButtonsSpeakRussian()
{
    QVERIFY(InstallQtTranslations(*QCoreApplication::instance()));
    QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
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
    QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(root), 2, 10000);
    auto kindOf = [&](const QString& name) {
        const QModelIndex item = model.index(QString::fromStdString((folder.path() / name.toStdString()).string()));
        return model.type(item);
    };
    QCOMPARE(kindOf(QStringLiteral("Обложки")), QStringLiteral("Папка"));
    QVERIFY2(kindOf(QStringLiteral("cover.jpg")).contains(QStringLiteral("JPEG")), qPrintable(kindOf("cover.jpg")));
    QVERIFY2(!kindOf(QStringLiteral("cover.jpg")).contains(QStringLiteral("image")), qPrintable(kindOf("cover.jpg")));
}

// The dialog's "Date Modified" column is written in the system locale's format, whatever the
// machine's own locale is.
void ProgramStartTest::fileDialogDatesAreRussian()
{
    testsupport::TempDir folder;
    { std::ofstream(folder.path() / "cover.jpg") << "\xFF\xD8\xFF"; }
    QFileSystemModel model;
    const QModelIndex root = model.setRootPath(QString::fromStdString(folder.path().string()));
    QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(root), 1, 10000);
    const QModelIndex cover = model.index(QString::fromStdString((folder.path() / "cover.jpg").string()), 3);
    const QString russian = QLocale(QLocale::Russian, QLocale::Russia).toString(model.lastModified(cover), QLocale::ShortFormat);
    QCOMPARE(model.data(cover).toString(), russian);
}

// The programs the workbench starts inherit its environment and the C library keeps its locale:
// only Qt's own notion of the system locale is Russian.
void ProgramStartTest::theProcessLocaleIsLeftAsItWas()
{
    const char* now = std::getenv("LC_ALL");
    QCOMPARE(now ? std::optional<std::string>(now) : std::nullopt, lcAllAtStart);
    QCOMPARE(std::string(std::setlocale(LC_ALL, nullptr)), cLocaleAtStart);
    QCOMPARE(QLocale::system().language(), QLocale::Russian);
}

int main(int argc, char* argv[])
{
    if (const char* lcAll = std::getenv("LC_ALL")) lcAllAtStart = lcAll;
    {
        // What the application alone would make of the environment.
        const std::string before = std::setlocale(LC_ALL, nullptr);
        cLocaleAtStart = std::setlocale(LC_ALL, "") ? std::setlocale(LC_ALL, nullptr) : before;
        std::setlocale(LC_ALL, before.c_str());
    }
    UseRussianSystemLocale(); // as folioset does before its application
    QApplication app(argc, argv);
    ProgramStartTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "ProgramStartTest.moc"
