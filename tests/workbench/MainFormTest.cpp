// The main window: composition, start-up, resizing, closing and destruction.

#include "FlatCheckBox.h"
#include "MainForm.h"
#include "ProgramFolderFixture.h"
#include "ProjectSettingsPage.h"
#include "ProjectTreePanel.h"
#include "settings/AppSettings.h"
#include "workers/VtFTPSend.h"
#include "workers/VtProcessText.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <sys/wait.h>
#include <unistd.h>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

// The stored check boxes, in the catalogue's order, each found in the window by its name.
QList<TfsCheckBox*> checkBoxes(const TMainForm& form)
{
    // The list follows the catalogue's order, not the window's, so tests that compare lists of box
    // names depend on the order of folio::projectkeys::OptionBoxes.
    QList<TfsCheckBox*> boxes;
    for (const auto& option : folio::projectkeys::OptionBoxes)
        boxes << Find<TfsCheckBox>(form, std::string(option.name).c_str());
    return boxes;
}

// Header texts in column order, used to check that both replacement grids get the same two
// headings.
QStringList gridTitles(QTableWidget* grid)
{
    QStringList titles;
    for (int c = 0; c < grid->columnCount(); ++c) titles << grid->horizontalHeaderItem(c)->text();
    return titles;
}

// Every file under a folder with its bytes, to show that nothing was written.
std::map<std::string, std::string> snapshot(const std::filesystem::path& root)
{
    // Keyed by full path, so two snapshots compare equal only when the same files exist with the
    // same bytes. Directories are skipped, so a new empty folder does not change the result.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files[entry.path().string()] = readFile(entry.path());
    return files;
}

} // namespace

// Each private slot is a QtTest case run in declaration order, and each case builds its own
// ProgramFolderFixture, so no case sees files written by another.
class MainFormTest : public QObject {
    Q_OBJECT
private slots:
    void composition();
    void storedCheckBoxesAreTheCatalogue();
    void startWithHeaderOnlyTable();
    void startWithoutProjectsTable();
    void startRemovesWhatKilledWritersLeft();
    void startLoadsTheFirstProject();
    void badProjectRowKeepsTheNodesBuiltSoFar();
    void resizeSetsGridColumnWidths();
    void closingWithoutProjectWritesNothing();
    void closingSavesTheCurrentProjectsOptions();
    void closingWhenSavingFailsStillCloses();
    void workersAreParkedAndStopAtDestruction();
    void queueListShowsTheQueueNewestFirst();
};

void MainFormTest::composition()
{
    ProgramFolderFixture f;
    TMainForm form(f.options());
    QCOMPARE(form.windowTitle(), QStringLiteral("example.org - система подготовки книг. версия 2.0(rev. 01.12.2003)"));
    QCOMPARE(form.size(), QSize(812, 512));

    const QStringList pages = {"Настройки проекта", "Файлы", "Авторы", "Жанры и Серии", "Описание", "Цитата",
                               "Связь с сайтом"};
    const QStringList names = {"ProjectTabSheet", "FilesTabSheet", "AuthorTabSheet", "GenresTabSheet",
                               "DescTabSheet",    "CitateTabSheet", "FTPTabSheet"};
    // The seven pages are checked pairwise by caption and object name, so reordering or renaming a
    // page fails here.
    QCOMPARE(Find<QTabWidget>(form, "PageControl")->count(), 7);
    for (int i = 0; i < 7; ++i) {
        QCOMPARE(Find<QTabWidget>(form, "PageControl")->tabText(i), pages[i]);
        QCOMPARE(Find<QTabWidget>(form, "PageControl")->widget(i)->objectName(), names[i]);
    }
    // The window starts on the project settings page.
    QCOMPARE(Find<QTabWidget>(form, "PageControl")->currentIndex(), 0);

    QStringList items;
    // Each popup item is recorded as "objectName=text", so the menu's order, names and captions
    // are all checked at once.
    for (QAction* a : Find<QMenu>(form, "ProjectsPM")->actions()) items << a->objectName() + "=" + a->text();
    QCOMPARE(items, QStringList({"ClosePMN=Закрыть/Открыть проект", "DelPMN=Удалить проект",
                                 "AddPMN=Добавить проект", "AddDirPMN=Добавить по каталогу"}));

    // Widths are read only after the window is exposed, because splitter and tree geometry settle
    // only after layout.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The project tree must be the splitter's first pane.
    QCOMPARE(Find<QSplitter>(form, "Splitter1")->widget(0), static_cast<QWidget*>(Find<QTreeWidget>(form, "ProjectTreeView")));
    QCOMPARE(Find<QTreeWidget>(form, "ProjectTreeView")->width(), 265);
    QCOMPARE(Find<QSplitter>(form, "Splitter1")->handleWidth(), 5);

    // Two distinct 16 by 16 images: open and closed projects.
    const QImage open = form.Tree().ImageList[0].pixmap(16, 16).toImage();
    const QImage closed = form.Tree().ImageList[1].pixmap(16, 16).toImage();
    QCOMPARE(open.size(), QSize(16, 16));
    QVERIFY(open != closed);

    // The nineteen stored boxes, each under its own name, disabled where the editor only looks.
    QStringList boxNames, disabled;
    for (TfsCheckBox* box : checkBoxes(form)) {
        boxNames << box->objectName();
        if (!box->isEnabled()) disabled << box->objectName();
    }
    // The window holds nineteen stored boxes. The disabled list below comes out in catalogue order
    // because checkBoxes walks the catalogue.
    QCOMPARE(boxNames.size(), 19);
    QCOMPARE(disabled, QStringList({"PgAfterEmptyCB", "CreateXMLCB", "ProcessCB", "SCreatePDBCB", "SCreateZIPCB",
                                    "SCreateWSLCB", "SCreateEPUBCB", "SCreateFB2CB", "SImageSetCB"}));
}

void MainFormTest::storedCheckBoxesAreTheCatalogue()
{
    ProgramFolderFixture f;
    TMainForm form(f.options());
    // A check box of the stored kind that the catalogue does not name would never be saved;
    // a catalogued name without its box would be lost from every "project.cfg".
    QStringList inWindow, catalogued;
    // findChildren and the catalogue list names in different orders, so both lists are sorted
    // before they are compared.
    for (const TfsCheckBox* box : form.findChildren<TfsCheckBox*>()) inWindow << box->objectName();
    for (const auto& option : folio::projectkeys::OptionBoxes) catalogued << QString::fromStdString(std::string(option.name));
    inWindow.sort();
    catalogued.sort();
    QCOMPARE(inWindow, catalogued);
    // removeDuplicates returns how many entries it dropped, so 0 proves that no name appears twice
    // in the catalogue.
    QCOMPARE(catalogued.removeDuplicates(), 0);
}

void MainFormTest::startWithHeaderOnlyTable()
{
    ProgramFolderFixture f;
    TMainForm form(f.options());
    // A projects table with only its header loads without any dialog.
    QVERIFY(f.dialogs->shown.isEmpty());
    QCOMPARE(Find<QTreeWidget>(form, "ProjectTreeView")->topLevelItemCount(), 0);
    // An id of 0 means that no project was loaded.
    QCOMPARE(form.CurrentProjectId(), 0);
    for (TfsCheckBox* box : checkBoxes(form)) QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));
    QCOMPARE(form.SettingsPage().AbzItemIndex(), 2); // "Выключить"
    for (QTableWidget* grid : {Find<QTableWidget>(form, "RBeforeStringGrid"), Find<QTableWidget>(form, "RAfterStringGrid")}) {
        QCOMPARE(gridTitles(grid), QStringList({"выражение", "строка для замены"}));
        QCOMPARE(grid->rowCount(), 1);
        // An empty first row is accepted whether the cell has no item or an item with empty text.
        QVERIFY(!grid->item(0, 0) || grid->item(0, 0)->text().isEmpty());
    }
}

void MainFormTest::startRemovesWhatKilledWritersLeft()
{
    ProgramFolderFixture f;
    // The child exits at once and is reaped by waitpid before the window is built. Its pid
    // therefore names a process that no longer runs, which makes the two files look like the
    // leftovers of a writer killed mid-write.
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    // The leftover names follow the pattern ".tmp-<pid>-<random>" appended to the real file name.
    const std::string suffix = ".tmp-" + std::to_string(gone) + "-k9Lm2N";
    const std::filesystem::path left[] = {f.db(".projects.tbl" + suffix), f.dir / (".folioset.ini" + suffix)};
    for (const auto& file : left) writeFile(file, "half");
    TMainForm form(f.options());
    // Start-up must delete both leftovers: the one in the database folder and the one in the
    // program folder.
    for (const auto& file : left) QVERIFY2(!std::filesystem::exists(file), file.c_str());
}

void MainFormTest::startWithoutProjectsTable()
{
    ProgramFolderFixture f;
    std::filesystem::remove(f.db("projects.tbl"));
    TMainForm form(f.options());
    // A missing projects table gives exactly one error, and that error names the file.
    QCOMPARE(f.dialogs->errors().size(), 1);
    QVERIFY(f.dialogs->errors()[0].contains("projects.tbl"));
    QCOMPARE(Find<QTreeWidget>(form, "ProjectTreeView")->topLevelItemCount(), 0);
    // The remaining steps were still done.
    QCOMPARE(gridTitles(Find<QTableWidget>(form, "RBeforeStringGrid")), QStringList({"выражение", "строка для замены"}));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Even after the window is shown, the missing table is not recreated.
    QVERIFY(!std::filesystem::exists(f.db("projects.tbl")));
}

void MainFormTest::startLoadsTheFirstProject()
{
    ProgramFolderFixture f;
    // "Книга" and an author "Пушкин" in cp1251.
    f.addProject(4, "\xCA\xED\xE8\xE3\xE0", false,
                 "[options]\r\nAddHeaderCB=1\r\nRecodeCB=yes\r\nProcessCB=2\r\nStoryCB=1\r\nAbzRadioGroup=7\r\n"
                 "[authors]\r\n\xCF\xF3\xF8\xEA\xE8\xED=12\r\n");
    // Project 4 is added first, so it is the first row of the table. The window loads it even
    // though 2 is the lower id.
    f.addProject(2, "Second", true, "[options]\r\nAbzRadioGroup=-5\r\n");
    TMainForm form(f.options());
    QVERIFY(f.dialogs->shown.isEmpty());

    QCOMPARE(form.CurrentProjectId(), 4);
    QCOMPARE(form.CurrentProjectName(), QStringLiteral("Книга"));
    QCOMPARE(Find<QTreeWidget>(form, "ProjectTreeView")->topLevelItemCount(), 2);
    QTreeWidgetItem* first = Find<QTreeWidget>(form, "ProjectTreeView")->topLevelItem(0);
    QCOMPARE(first->data(0, Qt::UserRole).toLongLong(), 4);
    QStringList groups;
    for (int i = 0; i < first->childCount(); ++i)
        groups << first->child(i)->text(0) + ":" + first->child(i)->data(0, Qt::UserRole).toString();
    // Genre and series nodes both carry 4 because both open the same page, as
    // genresSeriesAndNumber confirms.
    QCOMPARE(groups, QStringList({"Настройки:1", "Файлы:2", "Автор:3", "Жанр:4", "Серия:4", "Описание:5", "Цитата:6"}));
    QCOMPARE(first->child(2)->childCount(), 1);
    QCOMPARE(first->child(2)->child(0)->text(0), QStringLiteral("Пушкин"));
    // The author node's user data is 0, not the id 12 stored in the config.
    QCOMPARE(first->child(2)->child(0)->data(0, Qt::UserRole).toLongLong(), 0);
    // Images: open project 0, closed project 1.
    QCOMPARE(first->icon(0).cacheKey(), form.Tree().ImageList[0].cacheKey());
    QCOMPARE(Find<QTreeWidget>(form, "ProjectTreeView")->topLevelItem(1)->icon(0).cacheKey(), form.Tree().ImageList[1].cacheKey());

    QStringList checked;
    for (TfsCheckBox* box : checkBoxes(form))
        if (box->isChecked()) checked << box->objectName();
    // ProcessCB=2 counts as checked, so any value except "yes" in this test decides the box.
    QCOMPARE(checked, QStringList({"AddHeaderCB", "ProcessCB", "StoryCB"})); // "yes" reads as the default
    QCOMPARE(form.SettingsPage().AbzItemIndex(), 2);                                      // 7 is clamped to 2
}

void MainFormTest::badProjectRowKeepsTheNodesBuiltSoFar()
{
    ProgramFolderFixture f;
    f.addProject(1, "Good");
    // The appended row has the id "x", which is not a number. A well-formed row follows it.
    writeFile(f.db("projects.tbl"), readFile(f.db("projects.tbl")) + "x\tBad\tProjectX\t0\r\n3\tLater\tProject3\t0\r\n");
    const std::string before = readFile(f.db("projects.tbl"));
    TMainForm form(f.options());
    QCOMPARE(f.dialogs->errors().size(), 1);
    QVERIFY(f.dialogs->errors()[0].contains("\"x\""));
    // Loading stops at the bad row: "Good" stays, and "Later" (id 3) is never added.
    QCOMPARE(Find<QTreeWidget>(form, "ProjectTreeView")->topLevelItemCount(), 1);
    QCOMPARE(form.CurrentProjectId(), 1);
    // The table file is left exactly as it was on disk.
    QCOMPARE(readFile(f.db("projects.tbl")), before);
}

void MainFormTest::resizeSetsGridColumnWidths()
{
    ProgramFolderFixture f;
    TMainForm form(f.options());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The grids' widths are fixed so that the column widths computed on resize are predictable.
    Find<QTableWidget>(form, "RBeforeStringGrid")->setFixedWidth(401);
    Find<QTableWidget>(form, "RAfterStringGrid")->setFixedWidth(300);
    form.resize(900, 600);
    // QTRY is used because the resize is handled through events after form.resize returns.
    QTRY_COMPARE(Find<QTableWidget>(form, "RBeforeStringGrid")->width(), 401);
    // Both results fit half the grid's width less 8, rounded down: (401 − 8) / 2 = 196 and (300 −
    // 8) / 2 = 146. The same value also becomes the header's default section size.
    QTRY_COMPARE(Find<QTableWidget>(form, "RBeforeStringGrid")->columnWidth(0), 196);
    QCOMPARE(Find<QTableWidget>(form, "RBeforeStringGrid")->columnWidth(1), 196);
    QCOMPARE(Find<QTableWidget>(form, "RBeforeStringGrid")->horizontalHeader()->defaultSectionSize(), 196);
    QCOMPARE(Find<QTableWidget>(form, "RAfterStringGrid")->columnWidth(0), 146);
}

void MainFormTest::closingWithoutProjectWritesNothing()
{
    ProgramFolderFixture f;
    const auto before = snapshot(f.dir.path());
    {
        TMainForm form(f.options());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(form.close());
    }
    QCOMPARE(snapshot(f.dir.path()), before);
    // With no project loaded, closing does not even create the settings file.
    QVERIFY(!std::filesystem::exists(f.dir / "folioset.ini"));
    QVERIFY(f.dialogs->shown.isEmpty());
}

void MainFormTest::closingSavesTheCurrentProjectsOptions()
{
    ProgramFolderFixture f;
    f.addProject(1, "A", false, "[options]\r\nCreatePDBCB=1\r\n[files]\r\nsource=a.txt\r\n");
    {
        TMainForm form(f.options());
        // The config holds only CreatePDBCB among the boxes. The other boxes are set in the window
        // before closing.
        Find<TfsCheckBox>(form, "RecodeCB")->setChecked(true);
        Find<TfsCheckBox>(form, "StoryCB")->setChecked(true);
        form.SettingsPage().SetAbzItemIndex(1);
        QVERIFY(form.close());
    }
    const std::string cfg = readFile(f.project(1) / "project.cfg");
    // The existing key keeps its place. Every other catalogued box follows in catalogue order as 0
    // or 1, then AbzRadioGroup, and the [files] section is kept unchanged after the options.
    QCOMPARE(QString::fromStdString(cfg),
             QStringLiteral("[options]\r\nCreatePDBCB=1\r\nAddHeaderCB=0\r\nRecodeCB=1\r\nRBeforeCB=0\r\n"
                            "RAfterCB=0\r\nVornProcessCB=0\r\nPgAfterEmptyCB=0\r\nNoDetectEncCB=0\r\n"
                            "CreateZIPCB=0\r\nCreateXMLCB=0\r\nCreateWSLCB=0\r\nProcessCB=0\r\nSCreatePDBCB=0\r\n"
                            "SCreateZIPCB=0\r\nSCreateWSLCB=0\r\nSCreateEPUBCB=0\r\nSCreateFB2CB=0\r\nSImageSetCB=0\r\nStoryCB=1\r\nAbzRadioGroup=1\r\n"
                            "[files]\r\nsource=a.txt\r\n"));
}

void MainFormTest::closingWhenSavingFailsStillCloses()
{
    ProgramFolderFixture f;
    f.addProject(1, "A");
    TMainForm form(f.options());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Removing the folder makes the save on close fail.
    std::filesystem::remove_all(f.project(1)); // "project.cfg" can no longer be written
    QVERIFY(form.close());
    // The failure is reported by exactly one message, and close() still returns true.
    QCOMPARE(f.dialogs->shown, QStringList({"message: Странные траблы про сохранении статуса проектов..."}));
}

void MainFormTest::workersAreParkedAndStopAtDestruction()
{
    ProgramFolderFixture f;
    auto form = std::make_unique<TMainForm>(f.options());
    // Both workers are created suspended.
    QVERIFY(form->FTPSender().Suspended());
    QVERIFY(form->ProcessThread().Suspended());
    // A resumed worker with nothing to do parks itself again.
    form->ProcessThread().Resume();
    // QTRY polls because the worker parks itself on its own thread, some time after Resume
    // returns.
    QTRY_VERIFY(form->ProcessThread().Suspended());
    form->FTPSender().Resume();
    QTRY_VERIFY(form->FTPSender().Suspended());
    form.reset(); // joins both threads; a hang here fails the test by its time-out
}

void MainFormTest::queueListShowsTheQueueNewestFirst()
{
    ProgramFolderFixture f;
    TMainForm form(f.options());
    auto* list = Find<QComboBox>(form, "PListComboBox");
    // The queue list starts empty.
    QCOMPARE(list->count(), 0);
    // The name is pushed as cp1251 bytes, and the list shows it decoded.
    form.Queue().Push(4, "\xCA\xED\xE8\xE3\xE0"); // "Книга"
    form.Queue().Push(2, "B");
    form.Queue().Push(4, "\xCA\xED\xE8\xE3\xE0");
    auto shown = [&] {
        QStringList items;
        for (int i = 0; i < list->count(); ++i) items << list->itemText(i) + ":" + list->itemData(i).toString();
        return items;
    };
    // The same project pushed twice appears twice, each entry carrying its id as item data.
    QCOMPARE(shown(), QStringList({"Книга:4", "B:2", "Книга:4"}));
    form.Queue().RemoveProject(4); // as the worker does with a finished project
    // RemoveProject drops every entry with that id, not only the first one.
    QCOMPARE(shown(), QStringList({"B:2"}));
}

QTEST_MAIN(MainFormTest)
#include "MainFormTest.moc"
