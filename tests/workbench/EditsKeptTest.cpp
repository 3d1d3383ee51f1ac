// What the editor typed or chose reaches the project it belongs to: the PDB title of the
// project processed, a cell still being edited, rows typed just before queueing, stored
// values longer than their edits allow, trailing blank lines, names of files in either
// encoding, and a project whose "project.cfg" cannot take them.
#include "../tools/BookFiles.h"
#include "FlatCheckBox.h"
#include "MainForm.h"
#include "ProgramFolderFixture.h"
#include "SourceFilesPage.h"
#include "text/Cp1251.h"
#include "workers/VtProcessText.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Converts a UTF-8 literal into the cp1251 bytes that the project files and tables hold, so that
// expected file contents can be written readably.
std::string Cp(const char* utf8) { return folio::cp1251::FromUtf8(utf8); }

// The column line of "projects.tbl"; each row under it is id, name, folder and closed flag,
// tab-separated and ending in CRLF.
const std::string kHeader = "id_projects\tpj_name\tpj_folder\tpj_closed\r\n";
// A project's "project.cfg" with the author "Пушкин А." (prefix "pushka"): its options (a PDB
// and no ZIP unless said otherwise) and its [files] keys.
std::string WithAuthor(const std::string& options = "", const std::string& files = "", const std::string& pdb = "1")
{
    // The pdb argument becomes CreatePDBCB, so passing "0" turns the PDB off and no converter is
    // needed; extra options go before [authors], and the files text goes after the [files] line.
    return "[options]\r\nCreatePDBCB=" + pdb + "\r\nCreateZIPCB=0\r\nAddHeaderCB=1\r\nVornProcessCB=1\r\n" + options +
           "[authors]\r\n\xCF\xF3\xF8\xEA\xE8\xED \xC0.=1\r\n[files]\r\n" + files;
}

// One program folder with a window on it, so every test slot that builds one starts from nothing
// written by another.
struct Window {
    ProgramFolderFixture f;
    std::unique_ptr<TMainForm> form;

    // Writes the author and config tables and the source and job folders; projects are added
    // afterwards through the fixture, before open() is called.
    Window()
    {
        writeFile(f.db("authors.tbl"), "id_authors\tat_name\tat_prefix\r\n1\t\xCF\xF3\xF8\xEA\xE8\xED \xC0.\tpushka\r\n");
        writeFile(f.db("config.tbl"), "id_config\tcf_value\r\n");
        fs::create_directories(f.dir / "source");
        fs::create_directories(f.dir / "jobs/FTP");
    }
    // The form reads the folder when it is built, so every file a test relies on must exist before
    // this call; if the QVERIFY fails, only open() returns, not the test.
    void open()
    {
        form = std::make_unique<TMainForm>(f.options());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    QTreeWidget* tree() const { return Find<QTreeWidget>(*form, "ProjectTreeView"); }
    QTreeWidgetItem* projectNode(int index) const { return tree()->topLevelItem(index); }
    // Finds the child of a project node whose caption matches the UTF-8 text given, such as a
    // settings group.
    QTreeWidgetItem* group(int index, const char* caption) const
    {
        return ChildNode(projectNode(index), QString::fromUtf8(caption));
    }
    // A left click on a node, as the editor makes it.
    void click(QTreeWidgetItem* node) const { ClickTreeNode(*tree(), node); }
    // Processing events after the switch lets the handlers for leaving and entering pages run
    // before the test goes on.
    void page(int index) const
    {
        Find<QTabWidget>(*form, "PageControl")->setCurrentIndex(index);
        QCoreApplication::processEvents();
    }
};

} // namespace

class EditsKeptTest : public QObject {
    Q_OBJECT
private slots:
    void processingBuildsTheBookUnderItsOwnTitle();
    void aCellStillBeingEditedIsSavedWhenTheWindowCloses();
    void rowsTypedJustBeforeQueueingAreProcessed();
    void aProjectCfgThatCannotTakeTheEditsIsSaidOnceAndTheEditorGoesOn();
    void aBlankRenameKeepsTheOldName();
    void trailingBlankLinesOfDescriptionAndCitationStay();
    void storedTitleAndNumberLongerThanTheirEditsStayWhole();
    void descriptionGoesIntoItsOwnProjectWhenAnotherProjectsGroupIsClicked();
    void coverPictureFromAFolderWithARussianName();
    void projectsFromFileNamesInEitherEncoding();
};

void EditsKeptTest::processingBuildsTheBookUnderItsOwnTitle()
{
    Window w;
    writeFile(w.f.dir / "folioset.ini", "[converters]\r\npdbmaker=pdbmaker\r\n");
    // Copies the real converter under the name that "folioset.ini" gives it, so that processing
    // runs it from the program folder.
    fs::copy_file(PDBMAKER, w.f.dir / "pdbmaker");
    w.f.addProject(1, "First", false, WithAuthor("title=Title of the first\r\n", "source=s.txt\r\n"));
    w.f.addProject(2, "Second", false, WithAuthor("title=Title of the second\r\n", "source=s.txt\r\n"));
    for (int id : {1, 2}) writeFile(w.f.project(id) / "s.txt", "text\r\n");
    w.open();

    // On a fresh start the title edit was never filled: the book still gets its title.
    w.page(0);
    QTest::mouseClick(Find<QPushButton>(*w.form, "ProcessBitBtn"), Qt::LeftButton);
    // The name stored in the PDB database is the book title that the converter received.
    QCOMPARE(bookfiles::ReadDatabase(readFile(w.f.dir / "jobs/FTP/pushka_first.pdb")).name, std::string("Title of the first"));

    // The files page showed the first project's title; the second project is processed.
    w.page(1);
    QCOMPARE(Find<QLineEdit>(*w.form, "TitleEdit")->text(), QStringLiteral("Title of the first"));
    w.click(w.group(1, "Настройки"));
    // Clicking a group of the second project makes that project current before processing.
    QCOMPARE(w.form->CurrentProjectId(), 2LL);
    QTest::mouseClick(Find<QPushButton>(*w.form, "ProcessBitBtn"), Qt::LeftButton);
    QCOMPARE(bookfiles::ReadDatabase(readFile(w.f.dir / "jobs/FTP/pushka_second.pdb")).name, std::string("Title of the second"));
    QVERIFY2(w.f.dialogs->shown.isEmpty(), qPrintable(w.f.dialogs->shown.join(QLatin1Char('\n'))));
}

void EditsKeptTest::aCellStillBeingEditedIsSavedWhenTheWindowCloses()
{
    Window w;
    w.f.addProject(1, "A", false, WithAuthor());
    w.open();
    auto* grid = Find<QTableWidget>(*w.form, "RBeforeStringGrid");
    // editItem needs an item in the cell, so an empty one is placed there first.
    grid->setItem(0, 0, new QTableWidgetItem);
    grid->setCurrentCell(0, 0);
    grid->editItem(grid->item(0, 0));
    // The inline editor is the only QLineEdit inside the viewport while the cell is being edited;
    // the typed text is never committed to the item.
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor && editor->isVisible());
    QTest::keyClicks(editor, QStringLiteral("cat"));
    w.form->close();
    // The uncommitted "cat" was saved as an expression with an empty value under the table's
    // header line.
    QCOMPARE(readFile(w.f.project(1) / "rbefore.tbl"), std::string("expression\tvalue\r\ncat\t\r\n"));
}

void EditsKeptTest::rowsTypedJustBeforeQueueingAreProcessed()
{
    Window w;
    // RBeforeCB switches the before-processing replacements on, and the last argument "0" leaves
    // the PDB out.
    w.f.addProject(1, "A", false, WithAuthor("RBeforeCB=1\r\n", "source=s.txt\r\n", "0"));
    writeFile(w.f.project(1) / "s.txt", Cp("Серый кот спал.\r\n"));
    w.open();
    auto* grid = Find<QTableWidget>(*w.form, "RBeforeStringGrid");
    grid->setItem(0, 0, new QTableWidgetItem(QStringLiteral("кот")));
    grid->setItem(0, 1, new QTableWidgetItem(QStringLiteral("пёс")));
    QTest::mouseClick(Find<QPushButton>(*w.form, "AddToThreadQueueButton"), Qt::LeftButton);
    // Waits up to 20 seconds both for the output text and for the worker to go idle, so the file
    // is read only once it is complete.
    QTRY_VERIFY_WITH_TIMEOUT(fs::exists(w.f.project(1) / "pushka_a.txt") && w.form->ProcessThread().Suspended(), 20000);
    const std::string text = readFile(w.f.project(1) / "pushka_a.txt");
    QVERIFY2(text.find(Cp("пёс")) != std::string::npos, text.c_str());
    QVERIFY2(w.f.dialogs->shown.isEmpty(), qPrintable(w.f.dialogs->shown.join(QLatin1Char('\n'))));
}

void EditsKeptTest::aProjectCfgThatCannotTakeTheEditsIsSaidOnceAndTheEditorGoesOn()
{
    Window w;
    // The array holds an embedded NUL followed by more lines.
    static const char kNul[] = "[options]\r\nRecodeCB=1\r\n\0junk\r\n";
    // Building the string with an explicit length keeps the NUL and the "junk" line that follows
    // it; only the array's own terminator is dropped.
    w.f.addProject(1, "A", false, std::string(kNul, sizeof kNul - 1));
    w.f.addProject(2, "B", false, "[options]\r\nCreateWSLCB=1\r\n");
    w.open();
    w.page(3); // the genres page writes the series number into "project.cfg" when it is left
    const std::string before = readFile(w.f.project(1) / "project.cfg");

    // A click: one message naming the project, and the other project opens.
    w.click(w.projectNode(1));
    QCOMPARE(w.f.dialogs->shown.size(), 1);
    QVERIFY2(w.f.dialogs->shown[0].startsWith("message: ") && w.f.dialogs->shown[0].contains("«A»"),
             qPrintable(w.f.dialogs->shown[0]));
    QCOMPARE(w.form->CurrentProjectId(), 2LL);
    QVERIFY(Find<TfsCheckBox>(*w.form, "CreateWSLCB")->isChecked());
    QCOMPARE(readFile(w.f.project(1) / "project.cfg"), before); // the lines after the NUL are kept

    // Insert with that project current adds a project after the one message.
    w.click(w.projectNode(0));
    w.f.dialogs->shown.clear();
    w.f.dialogs->inputAnswers = {QStringLiteral("C")};
    // The input answer "C" names the project that Insert creates.
    QTest::keyClick(w.tree(), Qt::Key_Insert);
    QCoreApplication::processEvents();
    QCOMPARE(w.tree()->topLevelItemCount(), 3);
    // Each message was cleared just before, so the second entry is the one naming the unwritable
    // project.
    QCOMPARE(w.f.dialogs->shown.size(), 2);
    QVERIFY2(w.f.dialogs->shown[1].contains("«A»"), qPrintable(w.f.dialogs->shown.join('\n')));
    QVERIFY(w.f.dialogs->errors().isEmpty());

    // Delete of another project with A current deletes it.
    QCOMPARE(w.form->CurrentProjectId(), 1LL);
    // Setting the current item without a click moves the selection to C but leaves A as the
    // current project.
    w.tree()->setCurrentItem(w.projectNode(2));
    w.f.dialogs->shown.clear();
    w.f.dialogs->confirmAnswers = {true};
    QTest::keyClick(w.tree(), Qt::Key_Delete);
    QCoreApplication::processEvents();
    QCOMPARE(w.tree()->topLevelItemCount(), 2);
    QVERIFY(w.f.dialogs->errors().isEmpty());
    QCOMPARE(readFile(w.f.project(1) / "project.cfg"), before);
}

void EditsKeptTest::aBlankRenameKeepsTheOldName()
{
    Window w;
    w.f.addProject(1, "A");
    w.open();
    // A null string, spaces only, and a tab with a space: each must count as blank.
    for (const QString& blank : {QString(), QStringLiteral("   "), QStringLiteral("\t ")}) {
        // Setting the text directly stands in for what the tree's inline editor commits.
        w.projectNode(0)->setText(0, blank); // as the tree's editor leaves it
        QCoreApplication::processEvents();
        QCOMPARE(w.projectNode(0)->text(0), QStringLiteral("A"));
        QCOMPARE(w.form->CurrentProjectName(), QStringLiteral("A"));
        // The table row still holds the old name, so the blank name was not written.
        QCOMPARE(readFile(w.f.db("projects.tbl")), kHeader + "1\tA\tProject1\t0\r\n");
    }
}

void EditsKeptTest::trailingBlankLinesOfDescriptionAndCitationStay()
{
    Window w;
    w.f.addProject(1, "A");
    w.f.addProject(2, "B");
    const std::string text = Cp("Первая строка\r\n\r\nтретья\r\n\r\n\r\n");
    writeFile(w.f.project(1) / "description.txt", text);
    writeFile(w.f.project(1) / "citate.txt", text);
    w.open();
    // Two rounds make each text load and save twice, so lost or added blank lines would show up in
    // the comparison below.
    for (int visit = 0; visit < 2; ++visit) {
        w.click(w.group(0, "Описание"));
        w.click(w.group(0, "Цитата"));
        w.click(w.group(0, "Настройки"));
    }
    QCOMPARE(readFile(w.f.project(1) / "description.txt"), text);
    QCOMPARE(readFile(w.f.project(1) / "citate.txt"), text);
    // What the editor types still arrives line for line.
    w.click(w.group(0, "Описание"));
    Find<QPlainTextEdit>(*w.form, "DescMemo")->setPlainText(QStringLiteral("один\n\nдва\n"));
    w.click(w.projectNode(1));
    // The typed text ends in a newline, which splits into один, an empty line, два and a final
    // empty line; each is written with CRLF, giving one more CRLF at the end than the editor
    // holds.
    QCOMPARE(readFile(w.f.project(1) / "description.txt"), Cp("один\r\n\r\nдва\r\n\r\n"));
}

void EditsKeptTest::storedTitleAndNumberLongerThanTheirEditsStayWhole()
{
    Window w;
    const std::string title = "A title of thirty-four characters";
    // Pins the stored title at 33 characters, which is more than the 30 the edit accepts when
    // typing below.
    QCOMPARE(title.size(), size_t(33));
    w.f.addProject(1, "A", false, "[options]\r\ntitle=" + title + "\r\nInSeriesNoEdit=12345\r\n");
    w.f.addProject(2, "B");
    w.open();
    w.click(w.group(0, "Файлы"));
    auto* titleEdit = Find<QLineEdit>(*w.form, "TitleEdit");
    QCOMPARE(titleEdit->text(), QString::fromStdString(title));
    w.click(w.group(0, "Жанр"));
    auto* number = Find<QLineEdit>(*w.form, "InSeriesNoEdit");
    QCOMPARE(number->text(), QStringLiteral("12345"));
    // Leaving for another project writes project 1's "project.cfg", and the long values must come
    // through uncut.
    w.click(w.projectNode(1));
    const std::string config = readFile(w.f.project(1) / "project.cfg");
    QVERIFY2(config.find("title=" + title + "\r\n") != std::string::npos, config.c_str());
    QVERIFY2(config.find("InSeriesNoEdit=12345\r\n") != std::string::npos, config.c_str());

    // Typing still stops at the edits' limits.
    w.click(w.group(1, "Жанр"));
    QTest::keyClicks(number, QStringLiteral("98765"));
    // The number edit takes 3 characters, so "98765" stops at "987", even though "12345" loaded
    // with all 5.
    QCOMPARE(number->text(), QStringLiteral("987"));
    w.click(w.group(1, "Файлы"));
    titleEdit->clear();
    QTest::keyClicks(titleEdit, QString(40, QLatin1Char('x')));
    // Of the 40 characters typed, the title edit keeps 30.
    QCOMPARE(titleEdit->text(), QString(30, QLatin1Char('x')));
    // A long stored title can be shortened but not lengthened again.
    w.click(w.group(0, "Файлы"));
    QCOMPARE(titleEdit->text(), QString::fromStdString(title));
    titleEdit->end(false);
    QTest::keyClick(titleEdit, Qt::Key_Backspace);
    QTest::keyClicks(titleEdit, QStringLiteral("yz"));
    // Backspace shortens 33 characters to 32; 32 is still above the 30-character limit, so "yz" is
    // refused and the text stays the first 32 characters.
    QCOMPARE(titleEdit->text(), QString::fromStdString(title.substr(0, 32)));
}

void EditsKeptTest::descriptionGoesIntoItsOwnProjectWhenAnotherProjectsGroupIsClicked()
{
    Window w;
    w.f.addProject(1, "A");
    w.f.addProject(2, "B");
    writeFile(w.f.project(2) / "description.txt", Cp("Описание Б\r\n"));
    w.open();
    w.click(w.group(0, "Описание"));
    Find<QPlainTextEdit>(*w.form, "DescMemo")->setPlainText(QStringLiteral("Описание А"));
    // Clicking a group of another project must save the memo into project 1, not into the project
    // being switched to.
    w.click(w.group(1, "Автор"));
    QCOMPARE(w.form->CurrentProjectId(), 2LL);
    QCOMPARE(readFile(w.f.project(1) / "description.txt"), Cp("Описание А\r\n"));
    QCOMPARE(readFile(w.f.project(2) / "description.txt"), Cp("Описание Б\r\n"));
    w.click(w.group(1, "Описание"));
    // The loaded text loses its trailing CRLF in the memo.
    QCOMPARE(Find<QPlainTextEdit>(*w.form, "DescMemo")->toPlainText(), QStringLiteral("Описание Б"));
}

void EditsKeptTest::coverPictureFromAFolderWithARussianName()
{
    Window w;
    w.f.addProject(1, "A", false, WithAuthor("", "basename=pushka_a\r\n"));
    const fs::path pictures = w.f.dir / "Изображения";
    fs::create_directories(pictures);
    writeFile(pictures / "обложка.jpg", "JPEG bytes");
    w.open();
    w.page(1);
    // The queued answer is what the picture dialog returns, as a narrow path string through a
    // folder with a Cyrillic name.
    w.f.dialogs->pictureAnswers = {QString::fromStdString((pictures / "обложка.jpg").string())};
    // A double click on this label opens the cover picture choice.
    QTest::mouseDClick(Find<QWidget>(*w.form, "Label7"), Qt::LeftButton);
    QCoreApplication::processEvents();
    QVERIFY2(w.f.dialogs->errors().isEmpty(), qPrintable(w.f.dialogs->errors().join('\n')));
    // The picture is copied both into the job folder and into the project folder under the
    // project's basename with the picture's extension.
    QCOMPARE(readFile(w.f.dir / "jobs/FTP/pushka_a.jpg"), std::string("JPEG bytes"));
    QCOMPARE(readFile(w.f.project(1) / "pushka_a.jpg"), std::string("JPEG bytes"));
    QVERIFY(Find<TfsCheckBox>(*w.form, "SImageSetCB")->isChecked());
}

void EditsKeptTest::projectsFromFileNamesInEitherEncoding()
{
    Window w;
    w.open();
    writeFile(w.f.dir / "source" / "\xCC\xF3\xEC\xF3.txt", "cp1251 name"); // "Муму.txt" as an old system wrote it
    writeFile(w.f.dir / "source" / "Война.txt", "UTF-8 name");
    // F5 on the tree rescans the source folder and creates a project for each file.
    QTest::keyClick(w.tree(), Qt::Key_F5);
    QCoreApplication::processEvents();
    QStringList names;
    for (int i = 0; i < w.tree()->topLevelItemCount(); ++i) names << w.projectNode(i)->text(0);
    // Sorting makes the check independent of the order in which the tree lists the projects.
    names.sort();
    QCOMPARE(names, QStringList({QStringLiteral("Война.txt"), QStringLiteral("Муму.txt")}));
    const std::string table = readFile(w.f.db("projects.tbl"));
    // Both names are stored in the table as cp1251, whatever encoding the file name had on disk.
    QVERIFY(table.find(Cp("\tМуму.txt\t")) != std::string::npos);
    QVERIFY(table.find(Cp("\tВойна.txt\t")) != std::string::npos);
    // The files page lists both, and both can be attached by their own bytes.
    w.click(w.group(0, "Файлы"));
    auto* list = Find<QListWidget>(*w.form, "SourceFilesLB");
    QStringList listed;
    for (int i = 0; i < list->count(); ++i) listed << list->item(i)->text();
    listed.sort();
    QCOMPARE(listed, names);

    // The site page's queue lists job files the same way.
    writeFile(w.f.dir / "jobs/FTP" / "\xCC\xF3\xEC\xF3.zip", "zip");
    writeFile(w.f.dir / "jobs/FTP" / "Война.pdb", "pdb");
    // Page 6 is the site page, whose job list is read from "jobs/FTP".
    w.page(6);
    auto* jobs = Find<QListWidget>(*w.form, "FTPJobsListBox");
    QStringList queued;
    for (int i = 0; i < jobs->count(); ++i) queued << jobs->item(i)->text();
    queued.sort();
    QCOMPARE(queued, QStringList({QStringLiteral("Война.pdb"), QStringLiteral("Муму.zip")}));
}

// Creates the QApplication and runs every private slot of the class in turn.
QTEST_MAIN(EditsKeptTest)
#include "EditsKeptTest.moc"
