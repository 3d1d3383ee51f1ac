// Start-up of the program around its window: one copy per program folder, Qt's own texts
// in Russian.

#include "ProgramFolderClaim.h"
#include "QtTranslations.h"
#include "ScriptedDialogs.h"
#include "TestFiles.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

class ProgramStartTest : public QObject {
    Q_OBJECT
private slots:
    void aSecondCopyOnTheSameFolderIsRefused();
    void aCrashedCopyLeavesTheFolderFree();
    void standardButtonsSpeakRussian();
};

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

QTEST_MAIN(ProgramStartTest)
#include "ProgramStartTest.moc"
