// What the window shows of the current project and of what happened: the caption, the
// tree's selection after a rebuild, the popup's items, the status bar after the queue, the
// busy indicator while processing at once, the cover thumbnail and a file dropped onto the
// files page.
#include "CoverThumbnail.h"
#include "MainForm.h"
#include "ProgramFolderFixture.h"
#include "ProjectSettingsPage.h"
#include "ProjectTreePanel.h"
#include "SourceFilesPage.h"
#include "WindowLookup.h"

#include <QAction>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// "Пушкин А." with the prefix "pushka", and a header line.
void AuthorTables(ProgramFolderFixture& f)
{
    testsupport::writeFile(f.db("authors.tbl"), "id_authors\tat_name\tat_prefix\r\n1\t\xCF\xF3\xF8\xEA\xE8\xED \xC0.\tpushka\r\n");
    testsupport::writeFile(f.db("config.tbl"), "id_config\tcf_value\r\nheader\tHeader line\r\n");
    // Also creates the source and FTP queue folders that the processing and drop tests write into.
    fs::create_directories(f.dir / "source");
    fs::create_directories(f.dir / "jobs/FTP");
}

// A project.cfg body. Each option passed in must end in CRLF. The author key uses the same bytes
// as the authors.tbl row, so outputs take the prefix pushka, e.g. pushka_good.txt for project
// Good.
std::string Config(const std::string& options)
{
    return "[options]\r\n" + options + "AddHeaderCB=1\r\nVornProcessCB=1\r\n[authors]\r\n\xCF\xF3\xF8\xEA\xE8\xED \xC0.=1\r\n";
}

QString StatusText(TMainForm& form) { return Find<QStatusBar>(form, "MainStatusBar")->currentMessage(); }

// The popup's items as the editor sees them when it opens: name=text, enabled, key.
QStringList PopupItems(TMainForm& form)
{
    // Emitting aboutToShow runs the menu's update handler, so the items reflect the current
    // selection as they would when the editor opens the menu.
    auto* menu = Find<QMenu>(form, "ProjectsPM");
    emit menu->aboutToShow();
    QStringList items;
    for (QAction* a : menu->actions())
        items << a->objectName() + "=" + a->text() + (a->isEnabled() ? " on" : " off") +
                     (a->shortcut().isEmpty() ? QString() : " " + a->shortcut().toString());
    return items;
}

// Sends the drag-enter and then the drop synchronously. The drop is sent only if the enter was
// accepted, as a real drag delivers no drop otherwise. The enter's verdict is reported through
// accepted.
void DropOn(QWidget* target, const QList<QUrl>& urls, bool* accepted)
{
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    *accepted = enter.isAccepted();
    if (!*accepted) return;
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
}

} // namespace

class WindowFeedbackTest : public QObject {
    Q_OBJECT
private slots:
    void captionNamesTheCurrentProjectAndTheRebuiltTreeSelectsIt();
    void popupItemsShowKeysProjectAndWhatTheyWouldDo();
    void queueFinishedShowsInTheStatusBarFailuresByName();
    void immediateProcessingShowsItsStepsWhileTheButtonWaits();
    void filesPageShowsTheCoverThumbnail();
    void fileDroppedOnTheFilesPageIsCopiedAndAttached();
};

// The caption is "<project> — " followed by Caption(), and the first project's node starts
// selected.
void WindowFeedbackTest::captionNamesTheCurrentProjectAndTheRebuiltTreeSelectsIt()
{
    ProgramFolderFixture f;
    f.addProject(1, "First");
    f.addProject(2, "Second");
    TMainForm form(f.options());
    auto* tree = Find<QTreeWidget>(form, "ProjectTreeView");
    QCOMPARE(form.windowTitle(), "First — " + TMainForm::Caption());
    QCOMPARE(tree->currentItem(), tree->topLevelItem(0));

    // A rename shows at once; a rebuild (closing) selects the current project's node again.
    form.Tree().ProjectTreeViewEdited(tree->topLevelItem(0), QStringLiteral("Renamed"));
    QCOMPARE(form.windowTitle(), "Renamed — " + TMainForm::Caption());
    // Selecting the second node in code leaves the renamed first project current. After the close
    // rebuilds the tree, the selection goes back to that project's node.
    tree->setCurrentItem(tree->topLevelItem(1));
    form.Tree().ClosePMNClick();
    QCOMPARE(tree->currentItem(), tree->topLevelItem(0));
    QCOMPARE(tree->currentItem()->text(0), QStringLiteral("Renamed"));

    // No current project: the caption alone.
    form.Context().SetCurrentProject(0, QString());
    QCOMPARE(form.windowTitle(), TMainForm::Caption());
}

// With no projects every item is disabled. For "Tom & Jerry" the ampersand appears doubled in the
// item text, so the menu shows it instead of taking it as an accelerator.
void WindowFeedbackTest::popupItemsShowKeysProjectAndWhatTheyWouldDo()
{
    ProgramFolderFixture f;
    {
        TMainForm empty(f.options());
        QCOMPARE(PopupItems(empty), QStringList({"ClosePMN=Закрыть/Открыть проект off", "DelPMN=Удалить проект off Del",
                                                 "AddPMN=Добавить проект off Ins", "AddDirPMN=Добавить по каталогу off F5"}));
    }
    f.addProject(1, "Tom & Jerry");
    TMainForm form(f.options());
    QCOMPARE(PopupItems(form), QStringList({"ClosePMN=Закрыть/Открыть проект «Tom && Jerry» on", "DelPMN=Удалить проект on Del",
                                            "AddPMN=Добавить проект on Ins", "AddDirPMN=Добавить по каталогу on F5"}));
    // A group node selected: there is no project to delete.
    auto* tree = Find<QTreeWidget>(form, "ProjectTreeView");
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    QVERIFY(PopupItems(form)[1].endsWith(" off Del"));
}

// Success shows a status message naming the outputs. The broken project's rejected expression
// surfaces as an error dialog naming the project. Both waits allow 30000 because the queue runs in
// the background.
void WindowFeedbackTest::queueFinishedShowsInTheStatusBarFailuresByName()
{
    ProgramFolderFixture f;
    AuthorTables(f);
    f.addProject(1, "Good", false, Config("CreatePDBCB=0\r\nCreateZIPCB=1\r\n") + "[files]\r\nsource=s.txt\r\n");
    testsupport::writeFile(f.project(1) / "s.txt", "Some text.\r\n");
    // A replacement expression the engine rejects ends this one's processing.
    f.addProject(2, "Broken", false, Config("CreatePDBCB=0\r\nCreateZIPCB=0\r\nRBeforeCB=1\r\n") + "[files]\r\nsource=s.txt\r\n");
    testsupport::writeFile(f.project(2) / "s.txt", "Some text.\r\n");
    testsupport::writeFile(f.project(2) / "rbefore.tbl", "expression\tvalue\r\n(unclosed\tx\r\n");
    TMainForm form(f.options());
    form.show();
    auto* queueButton = form.SettingsPage().AddToThreadQueueButton;

    queueButton->click();
    QTRY_COMPARE_WITH_TIMEOUT(StatusText(form), QStringLiteral("Проект «Good» обработан: pushka_good.txt, pushka_good.zip"), 30000);

    auto* tree = Find<QTreeWidget>(form, "ProjectTreeView");
    // A real click on the node, unlike setCurrentItem, changes the current project; QTRY waits
    // until that change has been applied.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(1)).center());
    QTRY_COMPARE(form.CurrentProjectId(), 2LL);
    queueButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(!f.dialogs->errors().isEmpty(), 30000);
    QVERIFY2(f.dialogs->errors().first().startsWith("error: Фоновая обработка проекта «Broken»: "),
             qPrintable(f.dialogs->errors().first()));
}

void WindowFeedbackTest::immediateProcessingShowsItsStepsWhileTheButtonWaits()
{
    ProgramFolderFixture f;
    AuthorTables(f);
    testsupport::writeFile(f.dir / "folioset.ini", "[converters]\r\npdbmaker=pdbmaker\r\n");
    // Copies the converter into the program folder under the name the ini's pdbmaker key gives.
    fs::copy_file(PDBMAKER, f.dir / "pdbmaker");
    f.addProject(1, "Book", false, Config("CreatePDBCB=1\r\nCreateZIPCB=1\r\n") + "[files]\r\nsource=s.txt\r\n");
    testsupport::writeFile(f.project(1) / "s.txt", "Some text.\r\n");
    TMainForm form(f.options());
    form.show();
    auto* step = Find<QLabel>(form, "BusyStepLabel");
    auto* bar = Find<QProgressBar>(form, "BusyProgressBar");
    auto* button = form.SettingsPage().ProcessBitBtn;

    // What the window shows each time it gets to run its events during the click.
    QStringList seen;
    // With interval 0 the timer fires whenever the blocking click lets events run. It records each
    // distinct state: the step text, plus " (no bar)" if the bar is hidden and " (button on)" if
    // the button is enabled. The expected list has neither suffix, so the bar showed and the
    // button stayed disabled throughout.
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!step->isVisible()) return;
        const QString now = step->text() + (bar->isVisible() ? "" : " (no bar)") + (button->isEnabled() ? " (button on)" : "");
        if (seen.isEmpty() || seen.last() != now) seen << now;
    });
    watch.start();
    button->click();
    watch.stop();

    QCOMPARE(seen, QStringList({"Обработка текста", "PDB, ZIP"}));
    // A line at the bottom, not a share of the window.
    QVERIFY(Find<QStatusBar>(form, "MainStatusBar")->height() < form.height() / 10);
    QVERIFY(!step->isVisible() && !bar->isVisible() && button->isEnabled());
    // The click returned with the books made.
    QVERIFY(fs::exists(f.project(1) / "pushka_book.txt"));
    QVERIFY(fs::exists(f.dir / "jobs/FTP/pushka_book.pdb"));
    QVERIFY(fs::exists(f.dir / "jobs/FTP/pushka_book.zip"));
    QVERIFY2(f.dialogs->shown.isEmpty(), qPrintable(f.dialogs->shown.join('\n')));
}

// The 300×200 picture is expected as a 96×64 thumbnail, the same 3:2 ratio. Project 2 has no
// picture, so selecting it hides the thumbnail.
void WindowFeedbackTest::filesPageShowsTheCoverThumbnail()
{
    ProgramFolderFixture f;
    f.addProject(1, "With", false, "[files]\r\nbasename=a_with\r\n");
    f.addProject(2, "Without", false, "[files]\r\nbasename=a_without\r\n");
    // A PNG under the ".jpg" name, as a picked picture is kept whatever its format.
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(QString::fromStdString((f.project(1) / "a_with.jpg").string()), "PNG"));
    TMainForm form(f.options());
    form.show();
    Find<QTabWidget>(form, "PageControl")->setCurrentIndex(1);
    QCoreApplication::processEvents();
    auto* thumb = Find<CoverThumbnail>(form, "CoverThumbLabel");
    QVERIFY(thumb->isVisible());
    QCOMPARE(thumb->pixmap().size(), QSize(96, 64));

    auto* tree = Find<QTreeWidget>(form, "ProjectTreeView");
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(1)).center());
    QTRY_COMPARE(form.CurrentProjectId(), 2LL);
    QVERIFY(!thumb->isVisible());
}

// A dropped file is copied into the project and recorded as source= in project.cfg. Nothing is
// left in the source folder, and the original stays where it was. Once a source is set, the
// drag-enter itself is refused.
void WindowFeedbackTest::fileDroppedOnTheFilesPageIsCopiedAndAttached()
{
    ProgramFolderFixture f;
    AuthorTables(f);
    f.addProject(1, "Book", false, Config("CreatePDBCB=0\r\nCreateZIPCB=0\r\n"));
    testsupport::TempDir elsewhere;
    const fs::path dropped = elsewhere / "dropped.txt";
    testsupport::writeFile(dropped, "\xCF\xF3\xF8\xEA\xE8\xED. Some text.\r\n");
    TMainForm form(f.options());
    form.show();
    Find<QTabWidget>(form, "PageControl")->setCurrentIndex(1);
    QCoreApplication::processEvents();
    QWidget* sheet = Find<QWidget>(form, "FilesTabSheet");
    const QList<QUrl> urls{QUrl::fromLocalFile(QString::fromStdString(dropped.string()))};

    bool accepted = false;
    DropOn(sheet, urls, &accepted);
    QVERIFY(accepted);
    QCOMPARE(Find<QLabel>(form, "SrcFileLabel")->text(), QStringLiteral("Источник указан(dropped.txt)"));
    QVERIFY(fs::exists(f.project(1) / "dropped.txt"));
    QVERIFY(!fs::exists(f.dir / "source/dropped.txt")); // attached: moved on into the project
    QVERIFY(fs::exists(dropped));                       // the editor's own file stays
    QVERIFY(testsupport::readFile(f.project(1) / "project.cfg").find("source=dropped.txt") != std::string::npos);

    // With a source assigned the page takes no file, as a double-click would do nothing.
    DropOn(sheet, urls, &accepted);
    QVERIFY(!accepted);
    QVERIFY(f.dialogs->shown.isEmpty());
}

QTEST_MAIN(WindowFeedbackTest)
#include "WindowFeedbackTest.moc"
