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
#include "text/Cp1251.h"

#include <QTextCursor>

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

// "Пушкин А." with the prefix "pushka" and the alias "Пушкин", and the header lines, as the
// shipped tables have them.
void ShippedTables(ProgramFolderFixture& f)
{
    testsupport::writeFile(f.db("authors.tbl"), "id_authors\tat_name\tat_prefix\r\n1\t\xCF\xF3\xF8\xEA\xE8\xED \xC0.\tpushka\r\n");
    testsupport::writeFile(f.db("aliases.tbl"), "id_authors\tal_name\r\n1\t\xCF\xF3\xF8\xEA\xE8\xED\r\n"); // Пушкин
    testsupport::writeFile(f.db("config.tbl"), "id_config\tcf_value\r\nheader\tHeader line\r\n");
    fs::create_directories(f.dir / "source");
    fs::create_directories(f.dir / "jobs/FTP");
    for (const char* exe : {WORDSTRIP_PROGRAM, PDBMAKER, ZTXTMAKER})
        fs::copy_file(exe, f.dir / fs::path(exe).filename());
}

// The options of a new project, and the same with an author.
const std::string kOptions = "[options]\r\nCreatePDBCB=1\r\nCreateZIPCB=1\r\nAddHeaderCB=1\r\nVornProcessCB=1\r\n";
const std::string kAuthor = kOptions + "[authors]\r\n\xCF\xF3\xF8\xEA\xE8\xED \xC0.=1\r\n";

std::string FromCp1251Text(const std::string& utf8) { return folio::cp1251::FromUtf8(utf8); }

// The cp866 byte of a cp1251 Russian letter (the test's own small table).
unsigned char Cp1251ToCp866(unsigned char c)
{
    if (c >= 0xC0 && c <= 0xEF) return static_cast<unsigned char>(c - 0xC0 + 0x80); // А..Я, а..п
    if (c >= 0xF0) return static_cast<unsigned char>(c - 0xF0 + 0xE0);              // р..я
    return c;
}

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
    void viewerRecognisesCodePages();
    void sourceNamesInUtf8ShowAsTheyAreAndAttach();
    void viewerKeys();
    void immediateProcessingFailuresRestoreTheButton();
    void immediateProcessingBuildsTheEbooksSwitchedOn();
    void viewerTestsExpressionsPreviewsAndCites();
};

namespace {

// A window on the files page of project 1, whose source s.txt holds `source`.
struct FilesWindow {
    ProgramFolderFixture f;
    std::unique_ptr<TMainForm> form;
    explicit FilesWindow(const std::string& source, const std::string& config = kAuthor)
    {
        ShippedTables(f);
        testsupport::writeFile(f.dir / "folioset.ini", "[options]\r\nreadlines=3\r\n");
        f.addProject(1, "Name", false, config + "[files]\r\nsource=s.txt\r\n");
        testsupport::writeFile(f.project(1) / "s.txt", source);
        form = std::make_unique<TMainForm>(f.options());
        form->show();
        Find<QTabWidget>(*form, "PageControl")->setCurrentIndex(1);
        QCoreApplication::processEvents();
    }
    QPlainTextEdit* Viewer() const { return Find<QPlainTextEdit>(*form, "SrcFileMemo"); }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) const
    {
        QTest::keyClick(Viewer(), key, modifiers);
        QCoreApplication::processEvents();
    }
    void Select(int from, int to) const
    {
        QTextCursor c = Viewer()->textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        Viewer()->setTextCursor(c);
    }
};

} // namespace

void FilesPageTest::viewerRecognisesCodePages()
{
    const std::string paragraph = "Он сказал, что не пойдет в этот вечер никуда, и все остальные тоже остались дома.\r\n";
    {
        FilesWindow w(paragraph); // UTF-8: recoded, and nothing to recode from cp866
        QCOMPARE(w.Viewer()->toPlainText(), QString::fromUtf8(paragraph.c_str()).trimmed());
        QVERIFY(!Find<TfsCheckBox>(*w.form, "RecodeCB")->isChecked());
    }
    {
        // cp866: shown readable, and the project recodes from now on.
        std::string cp866;
        for (unsigned char c : FromCp1251Text(paragraph)) cp866 += char(Cp1251ToCp866(c));
        FilesWindow w(cp866);
        QCOMPARE(w.Viewer()->toPlainText(), QString::fromUtf8(paragraph.c_str()).trimmed());
        QVERIFY(Find<TfsCheckBox>(*w.form, "RecodeCB")->isChecked());
        QVERIFY(testsupport::readFile(w.f.project(1) / "project.cfg").find("RecodeCB=1") != std::string::npos);
    }
}

void FilesPageTest::sourceNamesInUtf8ShowAsTheyAreAndAttach()
{
    ProgramFolderFixture f;
    ShippedTables(f);
    f.addProject(1, "Name", false, kAuthor);
    const std::string name = "Муму.txt"; // as this system writes file names: UTF-8
    testsupport::writeFile(f.dir / "source" / name, "\xCF\xF3\xF8\xEA\xE8\xED\r\n");
    TMainForm form(f.options());
    form.show();
    Find<QTabWidget>(form, "PageControl")->setCurrentIndex(1);
    QCoreApplication::processEvents();
    auto* list = Find<QListWidget>(form, "SourceFilesLB");
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), QStringLiteral("Муму.txt"));
    list->setCurrentRow(0);
    emit list->itemDoubleClicked(list->item(0));
    QCOMPARE(Find<QLabel>(form, "SrcFileLabel")->text(), QStringLiteral("Источник указан(Муму.txt)"));
    QVERIFY(fs::exists(f.project(1) / name));
    QVERIFY(f.dialogs->shown.isEmpty());
}

void FilesPageTest::viewerKeys()
{
    FilesWindow w("line 1\r\nline 2\r\nline 3\r\nline 4\r\n  \xC2\xCE\xC9\xCD\xC0 \xC8 \xCC\xC8\xD0\r\n");
    QCOMPARE(w.Viewer()->toPlainText(), QStringLiteral("line 1\nline 2\nline 3")); // readlines = 3

    // F3: an answer that is no number, then 0 (an empty viewer); "readlines" stays as it was.
    w.f.dialogs->inputAnswers = {QStringLiteral("abc"), QStringLiteral("5")};
    w.Key(Qt::Key_F3);
    QCOMPARE(w.f.dialogs->shown.last(), QStringLiteral("message: Неверное число."));
    // The count is the viewer's for this once: the settings file is not even rewritten, so a
    // change another program makes to it meanwhile stays and nobody reads the passing value.
    struct stat settingsBefore {};
    QCOMPARE(::stat((w.f.dir / "folioset.ini").c_str(), &settingsBefore), 0);
    w.Key(Qt::Key_F3);
    QCOMPARE(w.Viewer()->toPlainText().split(QLatin1Char('\n')).size(), 5);
    QVERIFY(testsupport::readFile(w.f.dir / "folioset.ini").find("readlines=3") != std::string::npos);
    struct stat after {};
    QCOMPARE(::stat((w.f.dir / "folioset.ini").c_str(), &after), 0);
    QCOMPARE(after.st_ino, settingsBefore.st_ino);
    QCOMPARE(after.st_mtim.tv_nsec, settingsBefore.st_mtim.tv_nsec);
    QCOMPARE(after.st_mtim.tv_sec, settingsBefore.st_mtim.tv_sec);

    // F6 on the fifth line: two blanks and ВОЙНА И МИР give the name Война и мир.
    const QString text = w.Viewer()->toPlainText();
    w.Select(static_cast<int>(text.lastIndexOf(QLatin1Char('\n'))) + 1, static_cast<int>(text.size()));
    w.Key(Qt::Key_F6);
    QCOMPARE(ProjectNode(*w.form, 0)->text(0), QStringLiteral("Война и мир"));
    QVERIFY(testsupport::readFile(w.f.db("projects.tbl")).find("\xC2\xEE\xE9\xED\xE0 \xE8 \xEC\xE8\xF0") != std::string::npos);

    // F6 with nothing selected, then with 31 characters.
    w.Select(0, 0);
    w.Key(Qt::Key_F6);
    QCOMPARE(w.f.dialogs->shown.last(), QStringLiteral("message: Для работы функции необходимо выделить текст."));
    w.Viewer()->setPlainText(QString(31, QLatin1Char('x')));
    w.Select(0, 31);
    w.Key(Qt::Key_F6);
    QCOMPARE(w.f.dialogs->shown.last(), QStringLiteral("message: Слишком много выделили."));

    // F4 with Ctrl does nothing; alone it asks for a basename first.
    const qsizetype before = w.f.dialogs->shown.size();
    w.Key(Qt::Key_F4, Qt::ControlModifier);
    QCOMPARE(w.f.dialogs->shown.size(), before);
    w.Key(Qt::Key_F4);
    QCOMPARE(w.f.dialogs->shown.last(), QStringLiteral("message: Сначала укажите исходник."));

    // F2 reloads the source.
    w.Key(Qt::Key_F2);
    QCOMPARE(w.Viewer()->toPlainText(), QStringLiteral("line 1\nline 2\nline 3"));
}

void FilesPageTest::immediateProcessingBuildsTheEbooksSwitchedOn()
{
    // The author's alias, "     Глава 1" and a paragraph, cp1251.
    FilesWindow w("\xCF\xF3\xF8\xEA\xE8\xED\r\n     \xC3\xEB\xE0\xE2\xE0 1\r\n     \xD2\xE5\xEA\xF1\xF2.\r\n");
    testsupport::writeFile(w.f.dir / "folioset.ini", "[options]\r\nreadlines=3\r\n[outputs]\r\nepub=1\r\nfb2=1\r\n");
    Find<QTabWidget>(*w.form, "PageControl")->setCurrentIndex(0);
    QVERIFY(!Find<TfsCheckBox>(*w.form, "SCreateEPUBCB")->isChecked());
    QTest::mouseClick(Find<QPushButton>(*w.form, "ProcessBitBtn"), Qt::LeftButton);
    QCOMPARE(w.f.dialogs->shown, QStringList{QStringLiteral("message: Не указан конвертер документа.")});
    QVERIFY(Find<TfsCheckBox>(*w.form, "SCreateEPUBCB")->isChecked());
    QVERIFY(Find<TfsCheckBox>(*w.form, "SCreateFB2CB")->isChecked());
    QCOMPARE(Find<TfsCheckBox>(*w.form, "SCreateEPUBCB")->text(), QStringLiteral("Создан EPUB"));
    QCOMPARE(Find<TfsCheckBox>(*w.form, "SCreateFB2CB")->text(), QStringLiteral("Создан FB2"));
    const std::string fb2 = testsupport::readFile(w.f.dir / "jobs/FTP/pushka_name.fb2");
    QVERIFY(fb2.find("<book-title>Name</book-title>") != std::string::npos);
    QVERIFY(fb2.find("<section><title><p>\xD0\x93\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xB0 1</p></title>") != std::string::npos);
    QVERIFY(fs::exists(w.f.dir / "jobs/FTP/pushka_name.epub"));

    // Switched off (the settings say nothing): neither is built again.
    fs::remove(w.f.dir / "jobs/FTP/pushka_name.fb2");
    testsupport::writeFile(w.f.dir / "folioset.ini", "[options]\r\nreadlines=3\r\n");
    w.f.dialogs->confirmAnswers.push_back(true);
    QTest::mouseClick(Find<QPushButton>(*w.form, "ProcessBitBtn"), Qt::LeftButton);
    QVERIFY(!fs::exists(w.f.dir / "jobs/FTP/pushka_name.fb2"));
}

void FilesPageTest::immediateProcessingFailuresRestoreTheButton()
{
    {
        FilesWindow w("text\r\n", "[options]\r\nAddHeaderCB=1\r\n"); // no author
        Find<QTabWidget>(*w.form, "PageControl")->setCurrentIndex(0);
        QTest::mouseClick(Find<QPushButton>(*w.form, "ProcessBitBtn"), Qt::LeftButton);
        QCOMPARE(w.f.dialogs->shown, QStringList{QStringLiteral("message: Вы не указали автора.")});
        QVERIFY(!fs::exists(w.f.project(1) / "pushka_name.txt"));
        QVERIFY(Find<QPushButton>(*w.form, "ProcessBitBtn")->isEnabled());
        QVERIFY(!QApplication::overrideCursor());
    }
    {
        // The source is gone: the message, then a text of the header lines only; the PDB
        // converter is not configured, which is said too; the ZIP is made.
        FilesWindow w("\xCF\xF3\xF8\xEA\xE8\xED\r\n"); // the alias keeps the author when the source loads
        fs::remove(w.f.project(1) / "s.txt");
        Find<QTabWidget>(*w.form, "PageControl")->setCurrentIndex(0);
        QTest::mouseClick(Find<QPushButton>(*w.form, "ProcessBitBtn"), Qt::LeftButton);
        QCOMPARE(w.f.dialogs->shown,
                 (QStringList{QStringLiteral("message: Не задан  файл-источник. Совесть имейте, а? Столько уже сделал и облом..."),
                              QStringLiteral("message: Не указан конвертер документа.")}));
        QCOMPARE(testsupport::readFile(w.f.project(1) / "pushka_name.txt"), std::string("Header line\r\n"));
        QVERIFY(Find<TfsCheckBox>(*w.form, "ProcessCB")->isChecked());
        QVERIFY(!Find<TfsCheckBox>(*w.form, "SCreatePDBCB")->isChecked());
        QVERIFY(Find<TfsCheckBox>(*w.form, "SCreateZIPCB")->isChecked());
        QVERIFY(Find<QPushButton>(*w.form, "ProcessBitBtn")->isEnabled());
        QVERIFY(!QApplication::overrideCursor());
    }
}

void FilesPageTest::wordDocumentAttachedProcessedIntoEveryBookFile()
{
    ProgramFolderFixture f;
    ShippedTables(f);
    testsupport::writeFile(f.dir / "folioset.ini", "[converters]\r\npdbmaker=pdbmaker\r\nztxtmaker=ztxtmaker\r\n");
    f.addProject(1, "\xC2\xEE\xE9\xED\xE0 \xE8 \xEC\xE8\xF0", false, kOptions); // Война и мир, no author yet

    const fs::path work = f.dir / "make";
    fs::create_directories(work);
    testsupport::writeFile(work / "book.txt", "     А. Пушкин\n     Он сказал: \"Да - пора\".\n     Второй абзац книги.\n");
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
    // The author was found by his alias in the converted text, and the title follows him.
    QVERIFY(testsupport::readFile(f.project(1) / "project.cfg").find("[authors]\r\n\xCF\xF3\xF8\xEA\xE8\xED \xC0.=1\r\n") != std::string::npos);
    QCOMPARE(Find<QLineEdit>(form, "TitleEdit")->text(), QStringLiteral("Пушкин А. - Война и мир"));
    // Screenshots for people: the page with its loaded source.
    if (const char* shot = std::getenv("FOLIO_FILES_PAGE_SHOT")) {
        QTest::qWait(50); // the layout settles after the list's panel went
        form.grab().save(QString::fromLocal8Bit(shot));
    }

    // The editor's own title, stored by Enter, is the one the books carry.
    Find<QLineEdit>(form, "TitleEdit")->setText(QStringLiteral("Война и мир"));
    QTest::keyClick(Find<QLineEdit>(form, "TitleEdit"), Qt::Key_Return);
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
        QVERIFY(Find<QTreeWidget>(form, "ProjectTreeView")->selectedItems().isEmpty()); // and shows none chosen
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

void FilesPageTest::viewerTestsExpressionsPreviewsAndCites()
{
    FilesWindow w("     First \"quoted\" line - here.\r\nsecond line\r\n", kAuthor + "[options]\r\nAbzRadioGroup=0\r\n");
    testsupport::writeFile(w.f.project(1) / "rbefore.tbl", "expression\tvalue\r\nsecond\tSECOND\r\n");

    // F7: the expressions before processing, on the viewer only; F2 brings the source back.
    w.Key(Qt::Key_F7);
    QVERIFY(w.Viewer()->toPlainText().contains(QStringLiteral("SECOND line")));
    w.Key(Qt::Key_F2);
    QVERIFY(w.Viewer()->toPlainText().contains(QStringLiteral("second line")));

    // F8 in "Авто": the preview, and the mode it settled on is stored.
    w.Key(Qt::Key_F8);
    QVERIFY2(w.Viewer()->toPlainText().contains(QStringLiteral("«quoted»")), qPrintable(w.Viewer()->toPlainText()));
    const std::string cfg = testsupport::readFile(w.f.project(1) / "project.cfg");
    QVERIFY2(cfg.find("AbzRadioGroup=1") != std::string::npos || cfg.find("AbzRadioGroup=2") != std::string::npos, cfg.c_str());

    // F5: the selection as the citation, between "..." and "..." on a line of its own.
    w.Key(Qt::Key_F2);
    w.Select(5, 25);
    w.Key(Qt::Key_F5);
    const QString citation = Find<QPlainTextEdit>(*w.form, "CitateMemo")->toPlainText();
    QVERIFY2(citation.startsWith(QStringLiteral("...First")), qPrintable(citation));
    QVERIFY2(citation.endsWith(QStringLiteral("\n...")), qPrintable(citation));
}

QTEST_MAIN(FilesPageTest)
#include "FilesPageTest.moc"
