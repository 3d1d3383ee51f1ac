// The window and folio on one program folder at once, as real processes: what folio writes
// while the window shows the project (the processing flags, the metadata of `folio set`)
// survives the editor's leaving the page, clicking another project and closing the window;
// what the editor changed survives folio's writes; showing the project again shows folio's.

#include "FlatCheckBox.h"
#include "MainForm.h"
#include "ProgramFolderFixture.h"
#include "settings/AppSettings.h"
#include "text/Cp1251.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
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

// Converts UTF-8 literals to the cp1251 bytes in which the fixture's tables, project.cfg and
// source files are written. Utf8 does the reverse, so that a value read from a config can be
// compared with a QString literal.
std::string Cp(const char* utf8) { return folio::cp1251::FromUtf8(utf8); }
QString Utf8(const std::string& cp1251) { return QString::fromStdString(folio::cp1251::ToUtf8(cp1251)); }

// A program folder with reference lists, the PDB converter, and two projects with a source.
struct Beside {
    ProgramFolderFixture f;
    // Stays null until open(), so the constructor's files are all on disk before any window reads
    // them.
    std::unique_ptr<TMainForm> form;

    // Writes tab-separated reference tables with CR LF lines. Authors are ids 12 and 7, genres 5
    // and 3, series 41 and 40. Both projects start with author 7, genre 5 and no series section,
    // so a later `folio set` visibly changes every section.
    Beside()
    {
        // Author 7's prefix "aksas" is the start of the name the processing tests expect,
        // jobs/FTP/aksas_book.pdb.
        writeFile(f.db("authors.tbl"), Cp("id_authors\tat_name\tat_prefix\r\n12\tТолстой Л. Н.\ttolsl\r\n"
                                          "7\tАксаков С.\taksas\r\n"));
        // The files page chooses the authors named in the source whenever it loads it: the
        // source names the author folio chooses.
        writeFile(f.db("aliases.tbl"), Cp("id_authors\tal_name\r\n12\tТолстой\r\n"));
        writeFile(f.db("genres.tbl"), Cp("id_genres\tgn_name\r\n5\tПроза\r\n3\tДетектив\r\n"));
        writeFile(f.db("series.tbl"), Cp("id_series\tsr_name\r\n41\tЯ - сыщик\r\n40\tАнтология\r\n"));
        // Only the header row: the configuration table has no values.
        writeFile(f.db("config.tbl"), "id_config\tcf_value\r\n");
        // Declares two projects and a converter named pdbmaker. The next line copies the built
        // converter in under that name so that processing can produce a .pdb.
        writeFile(f.dir / "folioset.ini", "[projects]\r\ncount=2\r\n[converters]\r\npdbmaker=pdbmaker\r\n");
        fs::copy_file(PDBMAKER, f.dir / "pdbmaker");
        fs::create_directories(f.dir / "source");
        // The folder where the processed project-1 file is expected to appear.
        fs::create_directories(f.dir / "jobs/FTP");
        // Both projects get identical options, authors, genres and source and differ only in their
        // name. ProcessCB is absent from the options, so the window first shows it unchecked and
        // any later "1" was written by someone.
        for (int id : {1, 2}) {
            f.addProject(id, id == 1 ? "Book" : "Other", false,
                         Cp("[options]\r\nCreatePDBCB=1\r\nCreateZIPCB=0\r\nAddHeaderCB=1\r\nVornProcessCB=1\r\n"
                            "title=Old title\r\nInSeriesNoEdit=1\r\n[authors]\r\nАксаков С.=7\r\n[genres]\r\nПроза=5\r\n"
                            "[files]\r\nsource=s.txt\r\n"));
            // The source names the author of alias id 12, so loading the files page selects that
            // author as well.
            writeFile(f.project(id) / "s.txt", Cp("Лев Толстой. Повесть.\r\n"));
            // Old description and citation with CR LF, which SetEverything later replaces.
            writeFile(f.project(id) / "description.txt", "Old description\r\n");
            writeFile(f.project(id) / "citate.txt", "Old citation\r\n");
        }
    }
    // QVERIFY returns only from this helper, so a window that never gets exposed is recorded as a
    // failure while the calling test still carries on.
    void open()
    {
        form = std::make_unique<TMainForm>(f.options());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    // folio on the same program folder, run to its end; its exit status.
    int folio(const QStringList& args) const
    {
        // Runs folio synchronously on this fixture's program folder, with the test's arguments
        // appended.
        QProcess process;
        process.start(QStringLiteral(FOLIO_PROGRAM),
                      QStringList{QStringLiteral("--program-folder"), QString::fromStdString(f.dir.str())} + args);
        // Timeout and crash both give -1, so 0 means a normal exit with code 0. On timeout the
        // QProcess going out of scope ends the still running folio.
        if (!process.waitForFinished(60000)) return -1;
        const QByteArray errors = process.readAllStandardError();
        // folio's error output is only forwarded as a warning; the exit status alone decides the
        // result.
        if (!errors.isEmpty()) qWarning("folio: %s", errors.constData());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    // The raw text, for substring checks; ini() parses the same file into a new object on each
    // call.
    std::string config(int id) const { return readFile(f.project(id) / "project.cfg"); }
    folio::IniFile ini(int id) const { return folio::IniFile(f.project(id) / "project.cfg"); }
    QTreeWidget* tree() const { return Find<QTreeWidget>(*form, "ProjectTreeView"); }
    QTreeWidgetItem* projectNode(int index) const { return tree()->topLevelItem(index); }
    void click(QTreeWidgetItem* node) const { ClickTreeNode(*tree(), node); }
    // Switches the tab and then processes events, so that handlers tied to the tab change run
    // before the test goes on.
    void page(int index) const
    {
        Find<QTabWidget>(*form, "PageControl")->setCurrentIndex(index);
        QCoreApplication::processEvents();
    }
    // Texts of the selected items in the named list widget.
    QStringList selected(const char* list) const
    {
        QStringList names;
        for (const QListWidgetItem* item : Find<QListWidget>(*form, list)->selectedItems()) names << item->text();
        return names;
    }
    // Captions under the project's tree node for a group caption such as "Автор".
    QStringList entries(int index, const char* caption) const
    {
        return ChildCaptions(projectNode(index), QString::fromUtf8(caption));
    }
};

// The metadata `folio set` gives project 1.
QStringList SetEverything(const Beside& b)
{
    // Written with LF endings into the program folder, outside any project. LostOfEverythingSet
    // expects the project copies to end in CR LF.
    writeFile(b.f.dir / "desc.txt", "New description\n");
    writeFile(b.f.dir / "cit.txt", "New citation\n");
    // Sets every field that LostOfEverythingSet checks: title, authors, genres, series, number 7,
    // the story flag, description and citation.
    return {QStringLiteral("set"), QStringLiteral("1"), QStringLiteral("--title"), QStringLiteral("Новый заголовок"),
            QStringLiteral("--authors"), QStringLiteral("Толстой Л. Н."), QStringLiteral("--genres"),
            QStringLiteral("Детектив"), QStringLiteral("--series"), QStringLiteral("Я - сыщик"), QStringLiteral("--number"),
            QStringLiteral("7"), QStringLiteral("--story"), QStringLiteral("--description"),
            QString::fromStdString((b.f.dir / "desc.txt").string()), QStringLiteral("--citation"),
            QString::fromStdString((b.f.dir / "cit.txt").string())};
}

// What of folio's metadata of project 1 is not in its files any more.
QStringList LostOfEverythingSet(const Beside& b)
{
    // Returns the names of the fields whose files differ from what SetEverything asked for. An
    // empty list means everything was kept.
    const folio::IniFile config = b.ini(1);
    QStringList lost;
    // Records the field's name only when its check failed.
    const auto expect = [&](bool kept, const char* what) {
        if (!kept) lost << QString::fromLatin1(what);
    };
    expect(Utf8(config.ReadString("options", "title", "")) == QStringLiteral("Новый заголовок"), "title");
    // The series number lives under the key InSeriesNoEdit, and the story flag under StoryCB.
    expect(config.ReadString("options", "InSeriesNoEdit", "") == "7", "number");
    expect(config.ReadString("options", "StoryCB", "") == "1", "story");
    expect(config.ReadSection("authors") == std::vector<std::string>{Cp("Толстой Л. Н.")}, "authors");
    expect(config.ReadSection("genres") == std::vector<std::string>{Cp("Детектив")}, "genres");
    expect(config.ReadSection("series") == std::vector<std::string>{Cp("Я - сыщик")}, "series");
    expect(readFile(b.f.project(1) / "description.txt") == "New description\r\n", "description");
    expect(readFile(b.f.project(1) / "citate.txt") == "New citation\r\n", "citation");
    return lost;
}

} // namespace

// Each slot builds its own Beside, so every test starts from a freshly written program folder and
// a new window.
class BesideFolioTest : public QObject {
    Q_OBJECT
private slots:
    void flagsOfFolioProcessSurviveTheWindowsSaves();
    void theEditorsBoxAndFoliosFlagsAreBothKept();
    void immediateProcessingKeepsWhatFolioSetMeanwhile();
    void folioSetWhileAPageShowsTheProjectIsKept_data();
    void folioSetWhileAPageShowsTheProjectIsKept();
    void showingTheProjectAgainShowsWhatFolioWrote();
    void theEditorsChangesAndALoopOfFolioSetAreBothKept();
    void replacementRowsAnotherProgramWroteAreKeptUnlessTheEditorChangedThem();
};

// folio processes project 1 while the window shows it unchecked. The window's later saves must not
// put back its older state.
void BesideFolioTest::flagsOfFolioProcessSurviveTheWindowsSaves()
{
    Beside b;
    b.open();
    QCOMPARE(b.form->CurrentProjectId(), 1LL);
    QVERIFY(!Find<TfsCheckBox>(*b.form, "ProcessCB")->isChecked());

    QCOMPARE(b.folio({QStringLiteral("process"), QStringLiteral("1")}), 0);
    QVERIFY(fs::exists(b.f.dir / "jobs/FTP/aksas_book.pdb"));

    // Leaving the page, clicking the other project, closing: folio's flags stay.
    b.page(1);
    b.page(0);
    b.click(b.projectNode(1));
    QCOMPARE(b.form->CurrentProjectId(), 2LL);
    QCOMPARE(b.ini(1).ReadString("options", "ProcessCB", ""), std::string("1"));
    QCOMPARE(b.ini(1).ReadString("options", "SCreatePDBCB", ""), std::string("1"));
    QCOMPARE(b.ini(1).ReadString("files", "basename", ""), std::string("aksas_book"));

    // Shown again, the page has them.
    b.click(b.projectNode(0));
    QVERIFY(Find<TfsCheckBox>(*b.form, "ProcessCB")->isChecked());
    QVERIFY(Find<TfsCheckBox>(*b.form, "SCreatePDBCB")->isChecked());
    b.form->close();
    QCOMPARE(b.ini(1).ReadString("options", "ProcessCB", ""), std::string("1"));
    QCOMPARE(b.ini(1).ReadString("options", "SCreatePDBCB", ""), std::string("1"));
    // No dialog may have appeared at any point, whether an error or a conflict question.
    QVERIFY2(b.f.dialogs->shown.isEmpty(), qPrintable(b.f.dialogs->shown.join(QLatin1Char('\n'))));
}

void BesideFolioTest::theEditorsBoxAndFoliosFlagsAreBothKept()
{
    Beside b;
    b.open();
    // The editor asks for a zTXT and clears the header; folio processes meanwhile.
    Find<TfsCheckBox>(*b.form, "CreateWSLCB")->setChecked(true);
    Find<TfsCheckBox>(*b.form, "AddHeaderCB")->setChecked(false);
    QCOMPARE(b.folio({QStringLiteral("process"), QStringLiteral("1")}), 0);
    b.form->close();
    const folio::IniFile config = b.ini(1);
    QCOMPARE(config.ReadString("options", "CreateWSLCB", ""), std::string("1"));
    QCOMPARE(config.ReadString("options", "AddHeaderCB", ""), std::string("0"));
    QCOMPARE(config.ReadString("options", "ProcessCB", ""), std::string("1"));
    QCOMPARE(config.ReadString("options", "SCreatePDBCB", ""), std::string("1"));
    // Every option is there, as a saved file always has them (and the title and the number).
    QCOMPARE(config.ReadSection("options").size(), folio::projectkeys::OptionBoxes.size() + 3);
}

void BesideFolioTest::immediateProcessingKeepsWhatFolioSetMeanwhile()
{
    Beside b;
    b.open();
    // folio sets the story flag first; then the window's own processing button runs. The file must
    // end up with folio's flag plus processing's flags.
    QCOMPARE(b.folio({QStringLiteral("set"), QStringLiteral("1"), QStringLiteral("--story")}), 0);
    QTest::mouseClick(Find<QPushButton>(*b.form, "ProcessBitBtn"), Qt::LeftButton);
    QVERIFY(fs::exists(b.f.dir / "jobs/FTP/aksas_book.pdb"));
    const folio::IniFile config = b.ini(1);
    QCOMPARE(config.ReadString("options", "StoryCB", ""), std::string("1"));
    QCOMPARE(config.ReadString("options", "ProcessCB", ""), std::string("1"));
    QCOMPARE(config.ReadString("options", "SCreatePDBCB", ""), std::string("1"));
    // The page shows the file: folio's flag and processing's.
    QVERIFY(Find<TfsCheckBox>(*b.form, "StoryCB")->isChecked());
    QVERIFY(Find<TfsCheckBox>(*b.form, "SCreatePDBCB")->isChecked());
    QVERIFY2(b.f.dialogs->shown.isEmpty(), qPrintable(b.f.dialogs->shown.join(QLatin1Char('\n'))));
}

// One row per tab index, 0 to 6.
void BesideFolioTest::folioSetWhileAPageShowsTheProjectIsKept_data()
{
    QTest::addColumn<int>("shownPage");
    QTest::newRow("settings") << 0;
    QTest::newRow("files") << 1;
    QTest::newRow("authors") << 2;
    QTest::newRow("genres and series") << 3;
    QTest::newRow("description") << 4;
    QTest::newRow("citation") << 5;
    QTest::newRow("site") << 6;
}

void BesideFolioTest::folioSetWhileAPageShowsTheProjectIsKept()
{
    QFETCH(int, shownPage);
    Beside b;
    b.open();
    // The page that is on screen while folio writes.
    b.page(shownPage);
    QCOMPARE(b.folio(SetEverything(b)), 0);
    // The editor goes on: another page, the other project, and the window closes.
    b.page(shownPage == 0 ? 1 : 0);
    b.page(shownPage);
    b.click(b.projectNode(1));
    // First check, after the click on project 2 that saves project 1.
    QStringList lost = LostOfEverythingSet(b);
    QVERIFY2(lost.isEmpty(), qPrintable(QStringLiteral("lost after a click on the other project: ") + lost.join(", ")));
    b.click(b.projectNode(0));
    // The next tab, wrapping from 6 to 0, so the window closes on a page other than the one shown
    // during the write.
    b.page((shownPage + 1) % 7);
    b.form->close();
    lost = LostOfEverythingSet(b);
    QVERIFY2(lost.isEmpty(), qPrintable(QStringLiteral("lost after closing: ") + lost.join(", ")));
    QVERIFY2(b.f.dialogs->shown.isEmpty(), qPrintable(b.f.dialogs->shown.join(QLatin1Char('\n'))));
}

void BesideFolioTest::showingTheProjectAgainShowsWhatFolioWrote()
{
    Beside b;
    b.open();
    b.page(2);
    // Before the set, author 7 is selected, as project.cfg has it.
    QCOMPARE(b.selected("AuthorLB"), QStringList{QStringLiteral("Аксаков С.")});
    QCOMPARE(b.folio(SetEverything(b)), 0);
    // Clicking the node of the project already shown must reread its files, or the lists would
    // still show author 7.
    b.click(b.projectNode(0)); // the project's node again
    QCOMPARE(b.selected("AuthorLB"), QStringList{QStringLiteral("Толстой Л. Н.")});
    QCOMPARE(b.entries(0, "Автор"), QStringList{QStringLiteral("Толстой Л. Н.")});
    QCOMPARE(b.entries(0, "Серия"), QStringList{QStringLiteral("Я - сыщик")});
    b.page(3);
    QCOMPARE(b.selected("GenresLB"), QStringList{QStringLiteral("Детектив")});
    QCOMPARE(b.selected("SeriesLB"), QStringList{QStringLiteral("Я - сыщик")});
    QCOMPARE(Find<QLineEdit>(*b.form, "InSeriesNoEdit")->text(), QStringLiteral("7"));
    QVERIFY(Find<TfsCheckBox>(*b.form, "StoryCB")->isChecked());
    b.page(4);
    QCOMPARE(Find<QPlainTextEdit>(*b.form, "DescMemo")->toPlainText(), QStringLiteral("New description"));
    b.page(1);
    QCOMPARE(Find<QLineEdit>(*b.form, "TitleEdit")->text(), QStringLiteral("Новый заголовок"));

    // What the editor then changes is his: the series number, the description.
    b.page(3);
    Find<QLineEdit>(*b.form, "InSeriesNoEdit")->setText(QStringLiteral("8"));
    b.page(4);
    Find<QPlainTextEdit>(*b.form, "DescMemo")->setPlainText(QStringLiteral("Edited"));
    // Clicking project 2 saves the editor's number and description, while the authors stay as
    // folio set them.
    b.click(b.projectNode(1));
    QCOMPARE(b.ini(1).ReadString("options", "InSeriesNoEdit", ""), std::string("8"));
    // The description memo's text is saved with a CR LF ending.
    QCOMPARE(readFile(b.f.project(1) / "description.txt"), std::string("Edited\r\n"));
    QCOMPARE(b.ini(1).ReadSection("authors"), std::vector<std::string>{Cp("Толстой Л. Н.")});
}

void BesideFolioTest::theEditorsChangesAndALoopOfFolioSetAreBothKept()
{
    Beside b;
    b.open();
    // folio sets the title 40 times while the editor flips a box and goes between the projects.
    QProcess loop;
    // $0 is folio and $1 the program folder. The titles run T1 to T40, and the loop exits with 1
    // on folio's first failure.
    loop.start(QStringLiteral("/bin/sh"),
               {QStringLiteral("-c"),
                QStringLiteral("i=0; while [ $i -lt 40 ]; do i=$((i+1)); \"$0\" --program-folder \"$1\" set 1 --title T$i "
                               "|| exit 1; done"),
                QStringLiteral(FOLIO_PROGRAM), QString::fromStdString(b.f.dir.str())});
    QVERIFY(loop.waitForStarted());
    auto* recode = Find<TfsCheckBox>(*b.form, "RecodeCB");
    int saves = 0;
    // Continues until the loop has ended and at least four saves have happened, so that a fast
    // loop still meets some window saves.
    while (loop.state() != QProcess::NotRunning || saves < 4) {
        if (b.form->CurrentProjectId() != 1) b.click(b.projectNode(0));
        recode->setChecked(!recode->isChecked());
        const bool wanted = recode->isChecked();
        // Each iteration flips RecodeCB and saves it by switching to project 2. The file must hold
        // that value at once despite folio's concurrent rewrites.
        b.click(b.projectNode(1)); // saves project 1's options
        ++saves;
        // The default is the opposite of the wanted value, so a missing key also fails.
        QCOMPARE(b.ini(1).ReadBool("options", "RecodeCB", !wanted), wanted);
        // Waits up to 20 ms per iteration, giving the loop time between window saves.
        loop.waitForFinished(20);
    }
    QCOMPARE(loop.exitStatus(), QProcess::NormalExit);
    QCOMPARE(loop.exitCode(), 0);
    // The last set wins: no window save put back an older title.
    QCOMPARE(b.ini(1).ReadString("options", "title", ""), std::string("T40"));
    b.click(b.projectNode(0));
    QVERIFY(b.config(1).find("RecodeCB") != std::string::npos);
    // Shown again, the box matches the file.
    QCOMPARE(Find<TfsCheckBox>(*b.form, "RecodeCB")->isChecked(), b.ini(1).ReadBool("options", "RecodeCB", false));
    qInfo("%d saves of the window beside 40 runs of folio set", saves);
}

void BesideFolioTest::replacementRowsAnotherProgramWroteAreKeptUnlessTheEditorChangedThem()
{
    Beside b;
    for (int id : {1, 2}) writeFile(b.f.project(id) / "rbefore.tbl", "expression\tvalue\r\nold\tstale\r\n");
    b.open();
    auto* grid = Find<QTableWidget>(*b.form, "RBeforeStringGrid");
    QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("old"));
    // Another program rewrites project 1's rows.
    const auto writeRows = [&](int id, const char* rows) {
        // Writes to a .new file and renames it over the table, so the window never sees a
        // half-written file. printf %b expands the escaped \t, \r and \n passed in by the two
        // callers.
        QCOMPARE(QProcess::execute(QStringLiteral("/bin/sh"),
                                   {QStringLiteral("-c"), QStringLiteral("printf '%b' \"$1\" >\"$2.new\" && mv \"$2.new\" \"$2\""),
                                    QStringLiteral("sh"), QString::fromLatin1(rows),
                                    QString::fromStdString((b.f.project(id) / "rbefore.tbl").string())}),
                 0);
    };
    writeRows(1, "expression\\tvalue\\r\\nnew\\tfresh\\r\\n");
    // Saving project 1 must keep the outside rows, because the editor did not touch the grid.
    b.click(b.projectNode(1));
    QCOMPARE(readFile(b.f.project(1) / "rbefore.tbl"), std::string("expression\tvalue\r\nnew\tfresh\r\n"));
    b.click(b.projectNode(0));
    // Returning to project 1 shows the rewritten row.
    QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("new"));

    // A row the editor changed is his, whatever was written meanwhile.
    grid->item(0, 1)->setText(QStringLiteral("mine"));
    // An outside rewrite after the editor's change to the value cell; closing must write the
    // editor's value in its place.
    writeRows(1, "expression\\tvalue\\r\\nnew\\tother\\r\\n");
    b.form->close();
    QCOMPARE(readFile(b.f.project(1) / "rbefore.tbl"), std::string("expression\tvalue\r\nnew\tmine\r\n"));
}

// Generates main() for this test class; the .moc include follows because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(BesideFolioTest)
#include "BesideFolioTest.moc"
