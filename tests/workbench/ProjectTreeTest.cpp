// The project tree and the project life cycle, the settings page's options and its
// replacement grids, driven through the window as the editor drives them.

#include "FlatCheckBox.h"
#include "MainForm.h"
#include "ProgramFolderFixture.h"
#include "ProjectSettingsPage.h"
#include "ProjectTreePanel.h"
#include "settings/AppSettings.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Header line the fixture writes into projects.tbl. Each expected table below is this header
// followed by its CRLF-terminated data rows.
const std::string kHeader = "id_projects\tpj_name\tpj_folder\tpj_closed\r\n";

// Top-level nodes are the projects in table order. The index is zero-based and is not the project
// id.
QTreeWidgetItem* projectNode(TMainForm& form, int index) { return Find<QTreeWidget>(form, "ProjectTreeView")->topLevelItem(index); }

// project is a zero-based node index; ChildNode picks that project's child by its caption.
QTreeWidgetItem* groupNode(TMainForm& form, int project, const QString& caption)
{
    return ChildNode(projectNode(form, project), caption);
}

// A left click on a node, as the editor makes it.
void click(TMainForm& form, QTreeWidgetItem* node) { ClickTreeNode(*Find<QTreeWidget>(form, "ProjectTreeView"), node); }

// processEvents lets anything the key press posted run before the test inspects the result.
void key(QWidget* target, Qt::Key k)
{
    QTest::keyClick(target, k);
    QCoreApplication::processEvents();
}

TfsCheckBox* box(TMainForm& form, const char* name) { return Find<TfsCheckBox>(form, name); }

// The checked stored boxes, in the catalogue's order.
QStringList checkedBoxes(TMainForm& form)
{
    QStringList names;
    for (const auto& option : folio::projectkeys::OptionBoxes)
        if (TfsCheckBox* b = box(form, std::string(option.name).c_str()); b->isChecked()) names << b->objectName();
    return names;
}

void setCell(QTableWidget* grid, int row, int column, const QString& text)
{
    // The grid takes ownership of the new item and replaces any item already in that cell.
    grid->setItem(row, column, new QTableWidgetItem(text));
}

QString cell(QTableWidget* grid, int row, int column)
{
    // A cell that was never set has no item. It reads as an empty string instead of being
    // dereferenced.
    return grid->item(row, column) ? grid->item(row, column)->text() : QString();
}

// The fixture is declared before the form, so the form is destroyed first. The fixture's dialog
// check then runs after everything the form did, closing included. The form reads the folder only
// when open is called.
struct Shown {
    ProgramFolderFixture f;
    std::unique_ptr<TMainForm> form;
    void open()
    {
        // The options point the form at a settings file inside the temporary folder and at the
        // shared scripted dialogs.
        form = std::make_unique<TMainForm>(f.options());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
};

} // namespace

class ProjectTreeTest : public QObject {
    Q_OBJECT
private slots:
    void addingLeavesTheFirstProjectCurrent();
    void insertAddsEvenWithEmptyTableWhilePopupDoesNothing();
    void deletingKeepsOrRemovesTheFolder();
    void deletingAsksFirst();
    void queuedProjectCannotBecomeCurrent();
    void groupNodesOpenTheirPagesAndReloadAnActivePage();
    void renamingAProjectAndRefusingGroups();
    void closingAndReopeningToggleTheImage();
    void rightClickKeepsTheSelection();
    void addingFromTheSourceFolder();
    void optionsFollowTheCurrentProject();
    void gridEditsAreSavedIntoTheProjectTheyWereLoadedFor();
    void gridKeys();
    void panelToggles();
    void unscriptedQuestionsAndUnusedAnswersAreCaught();
    void deletingNamesTheProjectItDeletes();
    void afterDeletingTheCurrentProjectTheGridsAreTheNewCurrentOnes();
    void addingKeepsTheOptionsTickedBefore();
    void aVanishedProjectFolderIsReportedOnceAndTheClickGoesOn();
};

// Adding a project through Insert makes the first project current again, not the new one. The new
// project gets the next id, 4 here, and a project.cfg holding the default boxes.
void ProjectTreeTest::addingLeavesTheFirstProjectCurrent()
{
    Shown s;
    s.f.addProject(1, "A", false, "[options]\r\nRecodeCB=1\r\n");
    s.f.addProject(2, "B", false, "[options]\r\nCreateWSLCB=1\r\n");
    s.f.addProject(3, "C");
    writeFile(s.f.dir / "folioset.ini", "[projects]\r\ncount=3\r\n");
    s.open();
    click(*s.form, projectNode(*s.form, 1));
    QCOMPARE(s.form->CurrentProjectId(), 2);
    QCOMPARE(checkedBoxes(*s.form), QStringList({"CreateWSLCB"}));

    // Input answers are consumed in order, one per input question.
    s.f.dialogs->inputAnswers.push_back(QStringLiteral("D"));
    key(Find<QTreeWidget>(*s.form, "ProjectTreeView"), Qt::Key_Insert);
    QCOMPARE(s.f.dialogs->shown.last(), QStringLiteral("input: Добавление проекта / Введите название"));
    QCOMPARE(s.form->CurrentProjectId(), 1);
    QCOMPARE(s.form->CurrentProjectName(), QStringLiteral("A"));
    QCOMPARE(Find<QTreeWidget>(*s.form, "ProjectTreeView")->topLevelItemCount(), 4);
    QCOMPARE(projectNode(*s.form, 3)->text(0), QStringLiteral("D"));
    QCOMPARE(checkedBoxes(*s.form), QStringList({"RecodeCB"})); // A's options
    // Four defaults, written in this order. checkedBoxes elsewhere reports the same boxes in
    // catalogue order instead.
    QCOMPARE(readFile(s.f.project(4) / "project.cfg"),
             std::string("[options]\r\nCreatePDBCB=1\r\nCreateZIPCB=1\r\nAddHeaderCB=1\r\nVornProcessCB=1\r\n"));
}

// With no current project, the popup's add item asks nothing. Insert still works: nullopt stands
// for a cancelled dialog and an empty string for an empty name, neither of which adds a project;
// only the third answer does.
void ProjectTreeTest::insertAddsEvenWithEmptyTableWhilePopupDoesNothing()
{
    Shown s;
    s.open();
    Find<QAction>(*s.form, "AddPMN")->trigger(); // no current project: the popup's items do nothing
    QVERIFY(s.f.dialogs->shown.isEmpty());

    s.f.dialogs->inputAnswers = {std::nullopt, QString(), QStringLiteral("Книга")};
    key(Find<QTreeWidget>(*s.form, "ProjectTreeView"), Qt::Key_Insert); // cancelled
    key(Find<QTreeWidget>(*s.form, "ProjectTreeView"), Qt::Key_Insert); // empty
    QCOMPARE(Find<QTreeWidget>(*s.form, "ProjectTreeView")->topLevelItemCount(), 0);
    key(Find<QTreeWidget>(*s.form, "ProjectTreeView"), Qt::Key_Insert);
    QCOMPARE(Find<QTreeWidget>(*s.form, "ProjectTreeView")->topLevelItemCount(), 1);
    QCOMPARE(s.form->CurrentProjectId(), 1); // the only project becomes current
    // The name is written to the table in the fixture's single-byte encoding, not as the UTF-8 it
    // was typed in.
    QCOMPARE(readFile(s.f.db("projects.tbl")), kHeader + "1\t\xCA\xED\xE8\xE3\xE0\tProject1\t0\r\n");
    QCOMPARE(checkedBoxes(*s.form), QStringList({"AddHeaderCB", "VornProcessCB", "CreatePDBCB", "CreateZIPCB"}));
    // A newly added project starts at index 0 of the Abz choice.
    QCOMPARE(s.form->SettingsPage().AbzItemIndex(), 0); // "Авто"
}

// Without keepfiles, deleting a project leaves its folder on disk. With keepfiles=0, the folder is
// removed; deleting the last project also returns the option boxes to their two defaults and
// empties the memos.
void ProjectTreeTest::deletingKeepsOrRemovesTheFolder()
{
    {
        Shown s; // "keepfiles" missing: the folder stays
        s.f.addProject(1, "A");
        s.f.addProject(2, "B");
        s.open();
        s.f.dialogs->confirmAnswers = {true};
        Find<QTreeWidget>(*s.form, "ProjectTreeView")->setCurrentItem(projectNode(*s.form, 0));
        key(Find<QTreeWidget>(*s.form, "ProjectTreeView"), Qt::Key_Delete);
        // The question names the project in guillemets, on a second line after the question
        // itself.
        QCOMPARE(s.f.dialogs->shown, QStringList({"confirm: Действительно удалить?\nПроект «A»"}));
        QCOMPARE(readFile(s.f.db("projects.tbl")), kHeader + "2\tB\tProject2\t0\r\n");
        QVERIFY(std::filesystem::exists(s.f.project(1)));
        // After the first project is deleted, the remaining one becomes current.
        QCOMPARE(s.form->CurrentProjectId(), 2);
    }
    {
        Shown s; // "keepfiles" = 0: the files go, and the last project resets the pages
        s.f.addProject(1, "A", false, "[options]\r\nRecodeCB=1\r\nProcessCB=1\r\n");
        writeFile(s.f.project(1) / "book.txt", "text");
        writeFile(s.f.dir / "folioset.ini", "[options]\r\nkeepfiles=0\r\n");
        s.open();
        QCOMPARE(checkedBoxes(*s.form), QStringList({"RecodeCB", "ProcessCB"}));
        for (const char* memo : {"SrcFileMemo", "DescMemo", "CitateMemo"})
            Find<QPlainTextEdit>(*s.form, memo)->setPlainText(QStringLiteral("text of the deleted book"));
        s.f.dialogs->confirmAnswers = {true};
        Find<QTreeWidget>(*s.form, "ProjectTreeView")->setCurrentItem(projectNode(*s.form, 0));
        Find<QAction>(*s.form, "DelPMN")->trigger();
        QVERIFY(!std::filesystem::exists(s.f.project(1)));
        QCOMPARE(Find<QTreeWidget>(*s.form, "ProjectTreeView")->topLevelItemCount(), 0);
        QCOMPARE(s.form->CurrentProjectId(), 0);
        // Only two defaults after the reset, while a newly added project gets four.
        QCOMPARE(checkedBoxes(*s.form), QStringList({"AddHeaderCB", "VornProcessCB"}));
        for (const char* memo : {"SrcFileMemo", "DescMemo", "CitateMemo"})
            QVERIFY2(Find<QPlainTextEdit>(*s.form, memo)->toPlainText().isEmpty(), memo);
    }
}

// A false answer leaves the table byte for byte unchanged. Delete on a group node asks nothing, so
// one question stays on record.
void ProjectTreeTest::deletingAsksFirst()
{
    Shown s;
    s.f.addProject(1, "A");
    s.open();
    const std::string before = readFile(s.f.db("projects.tbl"));
    s.f.dialogs->confirmAnswers = {false};
    Find<QTreeWidget>(*s.form, "ProjectTreeView")->setCurrentItem(projectNode(*s.form, 0));
    key(Find<QTreeWidget>(*s.form, "ProjectTreeView"), Qt::Key_Delete);
    QCOMPARE(readFile(s.f.db("projects.tbl")), before);
    // Delete on a group node does nothing.
    Find<QTreeWidget>(*s.form, "ProjectTreeView")->setCurrentItem(groupNode(*s.form, 0, "Файлы"));
    key(Find<QTreeWidget>(*s.form, "ProjectTreeView"), Qt::Key_Delete);
    QCOMPARE(s.f.dialogs->shown.size(), 1);
}

// A queued project refuses to become current, yet clicking it still saves the current project's
// options and grid. Its node is collapsed again as soon as it is expanded, and its group nodes
// leave the page unchanged.
void ProjectTreeTest::queuedProjectCannotBecomeCurrent()
{
    Shown s;
    s.f.addProject(1, "A");
    s.f.addProject(2, "B");
    s.open();
    s.form->Queue().Push(2, "B");
    QVERIFY(s.form->Tree().IsProjectQueued(2));
    QVERIFY(!s.form->Tree().IsProjectQueued(1));
    box(*s.form, "RecodeCB")->setChecked(true);
    setCell(Find<QTableWidget>(*s.form, "RBeforeStringGrid"), 0, 0, "x");

    click(*s.form, projectNode(*s.form, 1));
    QCOMPARE(s.form->CurrentProjectId(), 1);
    // A's options were saved and the page's hide handler wrote A's grid.
    QVERIFY(readFile(s.f.project(1) / "project.cfg").find("RecodeCB=1") != std::string::npos);
    QCOMPARE(readFile(s.f.project(1) / "rbefore.tbl"), std::string("expression\tvalue\r\nx\t\r\n"));
    projectNode(*s.form, 1)->setExpanded(true);
    // setExpanded(true) is undone right away because B is queued.
    QVERIFY(!projectNode(*s.form, 1)->isExpanded());
    // Its group nodes do not open it either.
    click(*s.form, groupNode(*s.form, 1, "Файлы"));
    QCOMPARE(s.form->CurrentProjectId(), 1);
    QCOMPARE(Find<QTabWidget>(*s.form, "PageControl")->currentIndex(), 0);
}

// A group node makes its project current and opens its page. If the settings page is already
// showing, it is reloaded for the new project after the old project's grid is saved. Here Серия
// and Жанр both lead to page 3, Автор to 2 and Цитата to 5.
void ProjectTreeTest::groupNodesOpenTheirPagesAndReloadAnActivePage()
{
    Shown s;
    s.f.addProject(1, "A");
    // B's config gives its Автор group the entry node that is clicked below.
    s.f.addProject(2, "B", false, "[authors]\r\nAuthor=5\r\n");
    writeFile(s.f.project(2) / "rbefore.tbl", "expression\tvalue\r\nb\tB\r\n");
    s.open();
    QCOMPARE(Find<QTabWidget>(*s.form, "PageControl")->currentIndex(), 0);
    setCell(Find<QTableWidget>(*s.form, "RBeforeStringGrid"), 0, 0, "a");

    // "Настройки" of B while the settings page is active: the page is reloaded for B,
    // after A's edits were saved into A.
    click(*s.form, groupNode(*s.form, 1, "Настройки"));
    QCOMPARE(s.form->CurrentProjectId(), 2);
    QCOMPARE(s.form->CurrentProjectName(), QStringLiteral("B"));
    // An expression typed without a value is saved with an empty value column.
    QCOMPARE(readFile(s.f.project(1) / "rbefore.tbl"), std::string("expression\tvalue\r\na\t\r\n"));
    QCOMPARE(cell(Find<QTableWidget>(*s.form, "RBeforeStringGrid"), 0, 0), QStringLiteral("b"));

    click(*s.form, groupNode(*s.form, 1, "Серия"));
    QCOMPARE(Find<QTabWidget>(*s.form, "PageControl")->currentIndex(), 3);
    click(*s.form, groupNode(*s.form, 0, "Жанр"));
    QCOMPARE(Find<QTabWidget>(*s.form, "PageControl")->currentIndex(), 3);
    QCOMPARE(s.form->CurrentProjectId(), 1);
    // An entry node opens its group's page for its project.
    click(*s.form, groupNode(*s.form, 1, "Автор")->child(0));
    QCOMPARE(Find<QTabWidget>(*s.form, "PageControl")->currentIndex(), 2);
    QCOMPARE(s.form->CurrentProjectId(), 2);
    click(*s.form, groupNode(*s.form, 1, "Цитата"));
    QCOMPARE(Find<QTabWidget>(*s.form, "PageControl")->currentIndex(), 5);
}

// Only project nodes are editable. An edited name has its tab replaced by a space before it
// reaches the tab-separated table, and an edit reported on a group node leaves the caption as it
// was.
void ProjectTreeTest::renamingAProjectAndRefusingGroups()
{
    Shown s;
    s.f.addProject(1, "A");
    s.open();
    QVERIFY(!(groupNode(*s.form, 0, "Файлы")->flags() & Qt::ItemIsEditable));
    QVERIFY(projectNode(*s.form, 0)->flags() & Qt::ItemIsEditable);

    projectNode(*s.form, 0)->setText(0, QStringLiteral("Новое\tимя")); // as the tree's editor leaves it
    QCOMPARE(projectNode(*s.form, 0)->text(0), QStringLiteral("Новое имя"));
    QCOMPARE(s.form->CurrentProjectName(), QStringLiteral("Новое имя"));
    QCOMPARE(readFile(s.f.db("projects.tbl")), kHeader + "1\t\xCD\xEE\xE2\xEE\xE5 \xE8\xEC\xFF\tProject1\t0\r\n");

    s.form->Tree().ProjectTreeViewEdited(groupNode(*s.form, 0, "Файлы"), QStringLiteral("X"));
    QCOMPARE(groupNode(*s.form, 0, "Файлы")->text(0), QStringLiteral("Файлы"));
}

// ClosePMN toggles pj_closed between 1 and 0, swapping the node's icon between ImageList[1] and
// ImageList[0]. cacheKey compares the icons themselves.
void ProjectTreeTest::closingAndReopeningToggleTheImage()
{
    Shown s;
    s.f.addProject(1, "A");
    s.open();
    Find<QAction>(*s.form, "ClosePMN")->trigger();
    QCOMPARE(readFile(s.f.db("projects.tbl")), kHeader + "1\tA\tProject1\t1\r\n");
    QCOMPARE(projectNode(*s.form, 0)->icon(0).cacheKey(), s.form->Tree().ImageList[1].cacheKey());
    Find<QAction>(*s.form, "ClosePMN")->trigger();
    QCOMPARE(readFile(s.f.db("projects.tbl")), kHeader + "1\tA\tProject1\t0\r\n");
    QCOMPARE(projectNode(*s.form, 0)->icon(0).cacheKey(), s.form->Tree().ImageList[0].cacheKey());
}

// A right click neither moves the current item nor changes the current project, so the popup's
// commands act on the node that was selected before.
void ProjectTreeTest::rightClickKeepsTheSelection()
{
    Shown s;
    s.f.addProject(1, "A");
    s.f.addProject(2, "B");
    s.open();
    click(*s.form, projectNode(*s.form, 0));
    QTreeWidgetItem* b = projectNode(*s.form, 1);
    QTest::mouseClick(Find<QTreeWidget>(*s.form, "ProjectTreeView")->viewport(), Qt::RightButton, {},
                      Find<QTreeWidget>(*s.form, "ProjectTreeView")->visualItemRect(b).center());
    QCoreApplication::processEvents();
    QCOMPARE(Find<QTreeWidget>(*s.form, "ProjectTreeView")->currentItem(), projectNode(*s.form, 0));
    QCOMPARE(s.form->CurrentProjectId(), 1);
    // "Удалить проект" then acts on the node selected before.
    s.f.dialogs->confirmAnswers = {true};
    Find<QAction>(*s.form, "DelPMN")->trigger();
    QCOMPARE(readFile(s.f.db("projects.tbl")), kHeader + "2\tB\tProject2\t0\r\n");
}

// F5 with an empty source folder only reports that no files are free. With files present, it adds
// one project per file, named after the file. The order of the new projects is not fixed, hence
// the sort, and the files are left in place.
void ProjectTreeTest::addingFromTheSourceFolder()
{
    Shown s;
    std::filesystem::create_directory(s.f.dir / "source");
    s.open();
    key(Find<QTreeWidget>(*s.form, "ProjectTreeView"), Qt::Key_F5);
    QCOMPARE(s.f.dialogs->shown, QStringList({"message: нет свободных файлов"}));

    writeFile(s.f.dir / "source" / "a.txt", "");
    writeFile(s.f.dir / "source" / "b.doc", "");
    key(Find<QTreeWidget>(*s.form, "ProjectTreeView"), Qt::Key_F5);
    QStringList names;
    for (int i = 0; i < Find<QTreeWidget>(*s.form, "ProjectTreeView")->topLevelItemCount(); ++i) names << projectNode(*s.form, i)->text(0);
    names.sort();
    QCOMPARE(names, QStringList({"a.txt", "b.doc"}));
    QVERIFY(std::filesystem::exists(s.f.dir / "source" / "a.txt")); // the files stay
}

// A stored AbzRadioGroup of 7 loads as index 2, and switching away saves it back as 2. The box
// ticked on A is saved into A's config before B's options are loaded.
void ProjectTreeTest::optionsFollowTheCurrentProject()
{
    Shown s;
    s.f.addProject(1, "A", false, "[options]\r\nAbzRadioGroup=7\r\n");
    s.f.addProject(2, "B", false, "[options]\r\nStoryCB=1\r\nAbzRadioGroup=1\r\n");
    s.open();
    QCOMPARE(s.form->SettingsPage().AbzItemIndex(), 2);
    box(*s.form, "NoDetectEncCB")->setChecked(true);
    click(*s.form, projectNode(*s.form, 1));
    const std::string a = readFile(s.f.project(1) / "project.cfg");
    QVERIFY(a.find("NoDetectEncCB=1") != std::string::npos);
    QVERIFY(a.find("AbzRadioGroup=2") != std::string::npos);
    QCOMPARE(checkedBoxes(*s.form), QStringList({"StoryCB"}));
    QCOMPARE(s.form->SettingsPage().AbzItemIndex(), 1);
}

// Switching projects saves the grids into the project they were loaded for. Text is written in the
// single-byte encoding. A row after an empty expression is dropped, and B gets no grid file just
// by being opened.
void ProjectTreeTest::gridEditsAreSavedIntoTheProjectTheyWereLoadedFor()
{
    Shown s;
    s.f.addProject(1, "A");
    s.f.addProject(2, "B");
    s.open();
    setCell(Find<QTableWidget>(*s.form, "RBeforeStringGrid"), 0, 0, "ё");
    setCell(Find<QTableWidget>(*s.form, "RBeforeStringGrid"), 0, 1, "е");
    Find<QTableWidget>(*s.form, "RAfterStringGrid")->setRowCount(3);
    setCell(Find<QTableWidget>(*s.form, "RAfterStringGrid"), 0, 0, "a");
    setCell(Find<QTableWidget>(*s.form, "RAfterStringGrid"), 0, 1, "b");
    setCell(Find<QTableWidget>(*s.form, "RAfterStringGrid"), 2, 0, "c"); // after an empty expression: not saved
    click(*s.form, projectNode(*s.form, 1));
    // The stored bytes are the single-byte form of the two letters typed above.
    QCOMPARE(readFile(s.f.project(1) / "rbefore.tbl"), std::string("expression\tvalue\r\n\xB8\t\xE5\r\n"));
    QCOMPARE(readFile(s.f.project(1) / "rafter.tbl"), std::string("expression\tvalue\r\na\tb\r\n"));
    QVERIFY(!std::filesystem::exists(s.f.project(2) / "rbefore.tbl"));
    QCOMPARE(Find<QTableWidget>(*s.form, "RBeforeStringGrid")->rowCount(), 1);
    // B had no grid file, so its grid is one empty row.
    QCOMPARE(cell(Find<QTableWidget>(*s.form, "RBeforeStringGrid"), 0, 0), QString());

    click(*s.form, projectNode(*s.form, 0));
    QCOMPARE(cell(Find<QTableWidget>(*s.form, "RBeforeStringGrid"), 0, 0), QStringLiteral("ё"));
    // Of the three rows set on A's after-grid, only one was saved, so only one comes back.
    QCOMPARE(Find<QTableWidget>(*s.form, "RAfterStringGrid")->rowCount(), 1);
}

// Insert adds a row (4 to 5). Delete asks with the expression in parentheses: a false answer keeps
// the row, a true one removes it and the rows below move up. A row without an expression is
// cleared without a question, and the only row is emptied rather than removed.
void ProjectTreeTest::gridKeys()
{
    Shown s;
    s.f.addProject(1, "A");
    s.open();
    QTableWidget* grid = Find<QTableWidget>(*s.form, "RBeforeStringGrid");
    grid->setFocus();
    grid->setRowCount(4);
    grid->setCurrentCell(1, 0);
    key(grid, Qt::Key_Insert);
    QCOMPARE(grid->rowCount(), 5);

    setCell(grid, 1, 0, "keep");
    setCell(grid, 2, 0, "next");
    grid->setCurrentCell(1, 0);
    s.f.dialogs->confirmAnswers = {false, true};
    key(grid, Qt::Key_Delete);
    QCOMPARE(s.f.dialogs->shown.last(), QStringLiteral("confirm: Удалить выражение?(keep)"));
    QCOMPARE(grid->rowCount(), 5);
    key(grid, Qt::Key_Delete);
    QCOMPARE(grid->rowCount(), 4);
    QCOMPARE(cell(grid, 1, 0), QStringLiteral("next"));

    grid->setRowCount(1);
    setCell(grid, 0, 1, "value only");
    grid->setCurrentCell(0, 1);
    key(grid, Qt::Key_Delete); // no expression: no question; the only row is emptied
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(cell(grid, 0, 1), QString());
    QCOMPARE(s.f.dialogs->shown.size(), 2);
}

// Clicking a panel's label collapses the other panel to a height of 17. QTRY waits because the
// height settles only after the layout runs.
void ProjectTreeTest::panelToggles()
{
    Shown s;
    s.open();
    QTest::mouseClick(Find<QLabel>(*s.form, "Label14"), Qt::LeftButton);
    QVERIFY(Find<QTableWidget>(*s.form, "RBeforeStringGrid")->isVisible());
    QVERIFY(!Find<QTableWidget>(*s.form, "RAfterStringGrid")->isVisible());
    QTRY_COMPARE(Find<QWidget>(*s.form, "AfterPanel")->height(), 17);
    QTest::mouseClick(Find<QLabel>(*s.form, "Label17"), Qt::LeftButton);
    QVERIFY(!Find<QTableWidget>(*s.form, "RBeforeStringGrid")->isVisible());
    QTRY_COMPARE(Find<QWidget>(*s.form, "BeforePanel")->height(), 17);
}

// An unscripted question is recorded as a violation and ends the handler as if answered no.
// problems() reports violations together with leftover answers, which is why a second problem
// appears once an unused answer is queued.
void ProjectTreeTest::unscriptedQuestionsAndUnusedAnswersAreCaught()
{
    Shown s;
    s.f.addProject(1, "A");
    s.open();
    const std::string before = readFile(s.f.db("projects.tbl"));
    Find<QTreeWidget>(*s.form, "ProjectTreeView")->setCurrentItem(projectNode(*s.form, 0));
    key(Find<QTreeWidget>(*s.form, "ProjectTreeView"), Qt::Key_Delete); // no answer scripted
    // The question ended the handler before anything was deleted, and it is on record.
    QCOMPARE(readFile(s.f.db("projects.tbl")), before);
    QCOMPARE(s.f.dialogs->violations.size(), 1);
    QVERIFY(s.f.dialogs->violations[0].startsWith("unscripted confirm: "));
    s.f.dialogs->inputAnswers.push_back(QStringLiteral("never asked"));
    QCOMPARE(s.f.dialogs->problems().size(), 2);
    QVERIFY(s.f.dialogs->problems()[1].contains("unused input answers"));
    // This test provoked both on purpose: the fixture must not fail it.
    s.f.dialogs->violations.clear();
    s.f.dialogs->inputAnswers.clear();
}

// The confirmation names the project that is still selected, not the one right-clicked. Its name,
// stored in the single-byte encoding, appears decoded in the message.
void ProjectTreeTest::deletingNamesTheProjectItDeletes()
{
    Shown s;
    s.f.addProject(1, "A");
    s.f.addProject(2, "\xCA\xED\xE8\xE3\xE0"); // "Книга"
    s.open();
    click(*s.form, projectNode(*s.form, 1));
    // A right click on A leaves the selection on "Книга": that is the project the command deletes.
    auto* tree = Find<QTreeWidget>(*s.form, "ProjectTreeView");
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, tree->visualItemRect(projectNode(*s.form, 0)).center());
    s.f.dialogs->confirmAnswers = {false};
    Find<QAction>(*s.form, "DelPMN")->trigger();
    QCOMPARE(s.f.dialogs->shown, QStringList({"confirm: Действительно удалить?\nПроект «Книга»"}));
}

// After the current project is deleted, the grid holds the next current project's rows. A row
// added afterwards is saved into that project's file when the window closes.
void ProjectTreeTest::afterDeletingTheCurrentProjectTheGridsAreTheNewCurrentOnes()
{
    Shown s;
    s.f.addProject(1, "A");
    s.f.addProject(2, "B");
    writeFile(s.f.project(1) / "rbefore.tbl", "expression\tvalue\r\na\tA\r\n");
    writeFile(s.f.project(2) / "rbefore.tbl", "expression\tvalue\r\nb\tB\r\n");
    s.open();
    auto* grid = Find<QTableWidget>(*s.form, "RBeforeStringGrid");
    QCOMPARE(cell(grid, 0, 0), QStringLiteral("a"));
    s.f.dialogs->confirmAnswers = {true};
    Find<QTreeWidget>(*s.form, "ProjectTreeView")->setCurrentItem(projectNode(*s.form, 0));
    key(Find<QTreeWidget>(*s.form, "ProjectTreeView"), Qt::Key_Delete);
    QCOMPARE(s.form->CurrentProjectId(), 2);
    QCOMPARE(cell(grid, 0, 0), QStringLiteral("b")); // B's rows, not the deleted project's
    // A row typed now belongs to B and reaches B's table.
    grid->setRowCount(2);
    setCell(grid, 1, 0, "c");
    // Closing the window saves the current project's grid, and the close must be accepted.
    QVERIFY(s.form->close());
    QCOMPARE(readFile(s.f.project(2) / "rbefore.tbl"), std::string("expression\tvalue\r\nb\tB\r\nc\t\r\n"));
}

// Insert first saves the unsaved tick on B into B's config, then makes A current, and A has no
// boxes ticked.
void ProjectTreeTest::addingKeepsTheOptionsTickedBefore()
{
    Shown s;
    s.f.addProject(1, "A");
    s.f.addProject(2, "B");
    writeFile(s.f.dir / "folioset.ini", "[projects]\r\ncount=2\r\n");
    s.open();
    click(*s.form, projectNode(*s.form, 1));
    box(*s.form, "RecodeCB")->setChecked(true); // on B, not yet saved
    s.f.dialogs->inputAnswers.push_back(QStringLiteral("C"));
    key(Find<QTreeWidget>(*s.form, "ProjectTreeView"), Qt::Key_Insert);
    QCOMPARE(s.form->CurrentProjectId(), 1);
    QVERIFY(readFile(s.f.project(2) / "project.cfg").find("RecodeCB=1") != std::string::npos);
    QCOMPARE(checkedBoxes(*s.form), QStringList()); // A's options
}

// When the current project's folder is gone, leaving that project reports it once, naming it, and
// the click still opens B. Later clicks report nothing more, and no folder is recreated in its
// place.
void ProjectTreeTest::aVanishedProjectFolderIsReportedOnceAndTheClickGoesOn()
{
    Shown s;
    s.f.addProject(1, "A", false, "[options]\r\nRecodeCB=1\r\n");
    s.f.addProject(2, "B", false, "[options]\r\nCreateWSLCB=1\r\n");
    s.open();
    std::filesystem::remove_all(s.f.project(1));
    click(*s.form, projectNode(*s.form, 1));
    QCOMPARE(s.f.dialogs->shown.size(), 1);
    QVERIFY2(s.f.dialogs->shown[0].startsWith("message: ") && s.f.dialogs->shown[0].contains("«A»"),
             qPrintable(s.f.dialogs->shown[0]));
    // The tree and the pages agree: B is open.
    QCOMPARE(s.form->CurrentProjectId(), 2);
    QCOMPARE(checkedBoxes(*s.form), QStringList({"CreateWSLCB"}));
    click(*s.form, groupNode(*s.form, 1, "Файлы"));
    QCOMPARE(s.f.dialogs->shown.size(), 1);
    QVERIFY(!std::filesystem::exists(s.f.project(1))); // nothing made up in its place
}

QTEST_MAIN(ProjectTreeTest)
#include "ProjectTreeTest.moc"
