// The files page and processing through the window: a Word document made by the real office
// is attached (converted by the real wordstrip), loaded and processed at once into every book
// file; two projects queued while the worker is busy are processed newest first while the
// window stays usable.
#include "../tools/BookFiles.h"
#include "FlatCheckBox.h"
#include "MainForm.h"
#include "ProgramFolderFixture.h"
#include "ProjectSettingsPage.h"
#include "SourceFilesPage.h"
#include "WindowLookup.h"
#include "queue/ProcessingQueue.h"
#include "workers/VtProcessText.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// "Пушкин А." with the prefix "pushka", and the header lines, as the shipped tables have them.
void ShippedTables(ProgramFolderFixture& f)
{
    testsupport::writeFile(f.db("authors.tbl"), "id_authors\tat_name\tat_prefix\r\n1\t\xCF\xF3\xF8\xEA\xE8\xED \xC0.\tpushka\r\n");
    testsupport::writeFile(f.db("config.tbl"), "id_config\tcf_value\r\nheader\tHeader line\r\n");
    fs::create_directories(f.dir / "source");
    fs::create_directories(f.dir / "jobs/FTP");
    for (const char* exe : {WORDSTRIP_PROGRAM, PDBMAKER, ZTXTMAKER})
        fs::copy_file(exe, f.dir / fs::path(exe).filename());
}

// The options of a new project and an author.
const std::string kAuthor = "[options]\r\nCreatePDBCB=1\r\nCreateZIPCB=1\r\nAddHeaderCB=1\r\nVornProcessCB=1\r\n"
                            "[authors]\r\n\xCF\xF3\xF8\xEA\xE8\xED \xC0.=1\r\n";

QTreeWidgetItem* ProjectNode(TMainForm& form, int index) { return Find<QTreeWidget>(form, "ProjectTreeView")->topLevelItem(index); }

// A left click on a project's node, as the editor makes it.
void MakeCurrent(TMainForm& form, int index)
{
    auto* tree = Find<QTreeWidget>(form, "ProjectTreeView");
    QTreeWidgetItem* node = ProjectNode(form, index);
    tree->scrollToItem(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    QCoreApplication::processEvents();
}

} // namespace

class FilesPageTest : public QObject {
    Q_OBJECT
private slots:
    void wordDocumentAttachedProcessedIntoEveryBookFile();
    void queueTakesProjectsNewestFirstWhileTheWindowWorks();
};

void FilesPageTest::wordDocumentAttachedProcessedIntoEveryBookFile()
{
    ProgramFolderFixture f;
    ShippedTables(f);
    testsupport::writeFile(f.dir / "folioset.ini", "[converters]\r\npdbmaker=pdbmaker\r\nztxtmaker=ztxtmaker\r\n");
    f.addProject(1, "\xC2\xEE\xE9\xED\xE0 \xE8 \xEC\xE8\xF0", false, kAuthor); // Война и мир

    const fs::path work = f.dir / "make";
    fs::create_directories(work);
    testsupport::writeFile(work / "book.txt", "     Он сказал: \"Да - пора\".\n     Второй абзац книги.\n");
    const std::string convert = "cd '" + work.string() + "' && HOME='" + work.string() + "' soffice -env:UserInstallation=file://" +
                                (work / "profile").string() +
                                " --headless --norestore --infilter=Text:UTF8 --convert-to doc book.txt >/dev/null 2>&1";
    QCOMPARE(std::system(convert.c_str()), 0);
    fs::copy_file(work / "book.doc", f.dir / "source/book.doc");

    TMainForm form(f.options());
    form.show();
    auto* pages = Find<QTabWidget>(form, "PageControl");
    pages->setCurrentIndex(1);
    QCoreApplication::processEvents();
    auto* list = Find<QListWidget>(form, "SourceFilesLB");
    auto* label = Find<QLabel>(form, "SrcFileLabel");
    QCOMPARE(label->text(), QStringLiteral("Файл-источник не назначен"));
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), QStringLiteral("book.doc"));

    list->setCurrentRow(0);
    emit list->itemDoubleClicked(list->item(0));
    QCOMPARE(label->text() + f.dialogs->shown.join(QLatin1Char('\n')), QStringLiteral("Источник указан(book.txt)"));
    QVERIFY(!fs::exists(f.dir / "source/book.doc"));
    QVERIFY(!fs::exists(f.dir / "source/book.txt"));
    QVERIFY(Find<QPlainTextEdit>(form, "SrcFileMemo")->toPlainText().contains(QStringLiteral("Второй абзац книги.")));
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!Find<QWidget>(form, "SourceListPanel")->isVisible());
    // Screenshots for people: the page with its loaded source.
    if (const char* shot = std::getenv("FOLIO_FILES_PAGE_SHOT")) {
        QTest::qWait(50); // the layout settles after the list's panel went
        form.grab().save(QString::fromLocal8Bit(shot));
    }

    Find<QLineEdit>(form, "TitleEdit")->setText(QStringLiteral("Война и мир"));
    Find<TfsCheckBox>(form, "CreateWSLCB")->setChecked(true);
    auto* process = Find<QPushButton>(form, "ProcessBitBtn");
    QTest::mouseClick(process, Qt::LeftButton);
    QVERIFY(process->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY2(f.dialogs->shown.isEmpty(), qPrintable(f.dialogs->shown.join(QLatin1Char('\n'))));

    const std::string text = testsupport::readFile(f.project(1) / "pushka_wojnaimir.txt");
    QVERIFY(text.starts_with("Header line\r\n"));
    QVERIFY(text.find("\xC2\xF2\xEE\xF0\xEE\xE9 \xE0\xE1\xE7\xE0\xF6") != std::string::npos); // "Второй абзац"
    const bookfiles::Database pdb = bookfiles::ReadDatabase(testsupport::readFile(f.dir / "jobs/FTP/pushka_wojnaimir.pdb"));
    QCOMPARE(pdb.name, std::string("\xC2\xEE\xE9\xED\xE0 \xE8 \xEC\xE8\xF0"));
    QCOMPARE(bookfiles::PalmDocText(pdb), text);
    QCOMPARE(bookfiles::ZtxtText(bookfiles::ReadDatabase(testsupport::readFile(f.project(1) / "pushka_wojnaimir.wsl"))), text);
    QVERIFY(fs::exists(f.dir / "jobs/FTP/pushka_wojnaimir.zip"));
    for (const char* flag : {"ProcessCB", "SCreatePDBCB", "SCreateZIPCB", "SCreateWSLCB"})
        QVERIFY2(Find<TfsCheckBox>(form, flag)->isChecked(), flag);
}

void FilesPageTest::queueTakesProjectsNewestFirstWhileTheWindowWorks()
{
    ProgramFolderFixture f;
    ShippedTables(f);
    // A PDB converter that logs the books it makes; the first one takes a while.
    const std::string log = (f.dir / "order.log").string();
    const std::string slow = (f.dir / "slowpdb").string();
    const std::string busy = (f.dir / "busy").string();
    testsupport::writeFile(slow, "#!/bin/sh\nif [ ! -e '" + busy + "' ]; then touch '" + busy + "'; sleep 2; fi\n"
                                 "basename \"$2\" >> '" + log + "'\ncp \"$1\" \"$2\"\n");
    ::chmod(slow.c_str(), 0755);
    testsupport::writeFile(f.dir / "folioset.ini", "[converters]\r\npdbmaker=slowpdb\r\n");
    const char* names[] = {"First", "Second", "Third"};
    for (int i = 0; i < 3; ++i) {
        f.addProject(i + 1, names[i], false, kAuthor + "[files]\r\nsource=s.txt\r\n");
        testsupport::writeFile(f.project(i + 1) / "s.txt", std::string("text of ") + names[i] + "\r\n");
    }

    TMainForm form(f.options());
    form.show();
    auto* queueButton = Find<QPushButton>(form, "AddToThreadQueueButton");
    auto* list = Find<QComboBox>(form, "PListComboBox");
    for (int i = 0; i < 3; ++i) {
        MakeCurrent(form, i);
        QTest::mouseClick(queueButton, Qt::LeftButton);
        QCOMPARE(form.CurrentProjectId(), 0LL); // the window lets go of a queued project
        if (i == 0) QTRY_VERIFY_WITH_TIMEOUT(fs::exists(busy), 20000); // the worker is on the first one
    }
    // While the worker is busy with the first project the window answers: it switches pages.
    auto* pages = Find<QTabWidget>(form, "PageControl");
    pages->setCurrentIndex(2);
    QCOMPARE(pages->currentIndex(), 2);
    QCOMPARE(list->count(), 3); // the project in work stays listed until it is finished
    QCOMPARE(list->itemText(0), QStringLiteral("Third"));

    QTRY_VERIFY_WITH_TIMEOUT(list->count() == 0 && form.ProcessThread().Suspended(), 30000);
    QCOMPARE(QString::fromStdString(testsupport::readFile(log)), QStringLiteral("pushka_first.pdb\npushka_third.pdb\npushka_second.pdb\n"));
    QVERIFY(fs::exists(f.dir / "jobs/FTP/pushka_second.zip"));
    QVERIFY(f.dialogs->shown.isEmpty());
}

QTEST_MAIN(FilesPageTest)
#include "FilesPageTest.moc"
