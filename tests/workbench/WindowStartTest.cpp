// The window between starts: the hint on an empty tree, and the place, size and tree width
// kept in "folioset.ini".

#include "MainForm.h"
#include "ProgramFolderFixture.h"
#include "settings/AppSettings.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSplitter>
#include <QTest>
#include <QTreeWidget>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Presses the key, then handles pending events so that its effects (a new node, the hint shown or
// hidden) are in place before the next check reads them.
void key(QWidget* target, Qt::Key k)
{
    QTest::keyClick(target, k);
    QCoreApplication::processEvents();
}

// Both helpers look the widget up again on each call through Find, so a widget missing under that
// name throws and fails the test.
QLabel* hint(const TMainForm& form) { return Find<QLabel>(form, "EmptyTreeHintLabel"); }
QTreeWidget* tree(const TMainForm& form) { return Find<QTreeWidget>(form, "ProjectTreeView"); }

} // namespace

// Each slot makes its own ProgramFolderFixture, so no test sees another's settings file or
// projects.
class WindowStartTest : public QObject {
    Q_OBJECT
private slots:
    void anEmptyTreeSaysHowToBegin();
    void aTreeWithProjectsHasNoHint();
    void placeSizeAndTreeWidthComeBackAtTheNextStart();
    void storedPlacesAreCheckedBeforeUse();
};

void WindowStartTest::anEmptyTreeSaysHowToBegin()
{
    ProgramFolderFixture f;
    // The file names a source folder but holds no projects, so the tree starts empty; the hint
    // must show that folder as f.dir followed by "incoming".
    writeFile(f.dir / "folioset.ini", "[folders]\r\nsource=incoming\r\n");
    TMainForm form(f.options());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QVERIFY(hint(form)->isVisible());
    const QString text = hint(form)->text();
    QVERIFY2(text.contains(QStringLiteral("Insert — добавить проект")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("F5 — добавить по проекту на каждый файл")), qPrintable(text));
    QVERIFY2(text.contains(QString::fromStdString(f.dir.str() + "incoming")), qPrintable(text));
    // The keys work at once: the tree has the focus, and the hint covers it without taking clicks.
    QTRY_VERIFY(tree(form)->hasFocus());
    // The hint's geometry equal to the viewport's rectangle means it lies over the whole visible
    // area of the tree.
    QCOMPARE(hint(form)->geometry(), tree(form)->viewport()->rect());
    QVERIFY(hint(form)->testAttribute(Qt::WA_TransparentForMouseEvents));

    // The fixture answers dialogs from queues: "Book" is taken by the name prompt that Insert
    // opens.
    f.dialogs->inputAnswers.push_back(QStringLiteral("Book"));
    key(tree(form), Qt::Key_Insert);
    QCOMPARE(tree(form)->topLevelItemCount(), 1);
    QVERIFY(!hint(form)->isVisible());

    // The last project deleted: the hint is back.
    f.dialogs->confirmAnswers.push_back(true);
    // Delete acts on the current item, so the only project is made current first; the true queued
    // above answers its confirmation.
    tree(form)->setCurrentItem(tree(form)->topLevelItem(0));
    key(tree(form), Qt::Key_Delete);
    QCOMPARE(tree(form)->topLevelItemCount(), 0);
    QVERIFY(hint(form)->isVisible());
}

void WindowStartTest::aTreeWithProjectsHasNoHint()
{
    ProgramFolderFixture f;
    f.addProject(1, "A");
    TMainForm form(f.options());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(tree(form)->topLevelItemCount(), 1);
    QVERIFY(!hint(form)->isVisible());
}

void WindowStartTest::placeSizeAndTreeWidthComeBackAtTheNextStart()
{
    ProgramFolderFixture f;
    f.addProject(1, "A");
    // Room for the pages' own minimum width beside the tree.
    const QRect place(5, 10, 790, 500);
    {
        TMainForm form(f.options());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.move(place.topLeft());
        form.resize(place.size());
        // Waits until the resize reaches the splitter, so the sizes set next apply to the full 790
        // pixels: 300 for the tree, 485 for the pages.
        QTRY_COMPARE(Find<QSplitter>(form, "Splitter1")->width(), 790);
        Find<QSplitter>(form, "Splitter1")->setSizes({300, 485});
        QTRY_COMPARE(Find<QSplitter>(form, "Splitter1")->sizes().value(0), 300);
        // Closing the window is what writes the [window] section.
        QVERIFY(form.close());
    }
    const std::string ini = readFile(f.dir / "folioset.ini");
    // The whole section is matched as one string, so the order of the keys and the CRLF line ends
    // are checked as well as the values.
    QVERIFY2(ini.find("[window]\r\nleft=5\r\ntop=10\r\nwidth=790\r\nheight=500\r\nmaximized=0\r\ntreewidth=300\r\n") !=
                 std::string::npos,
             ini.c_str());

    // A second form on the same folder reads the stored section back.
    TMainForm again(f.options());
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.pos(), place.topLeft());
    QCOMPARE(again.size(), place.size());
    QTRY_COMPARE(Find<QSplitter>(again, "Splitter1")->sizes().value(0), 300);

    // Closed as it opened: nothing is written.
    const auto written = std::filesystem::last_write_time(f.dir / "folioset.ini");
    QVERIFY(again.close());
    // Both the write time and the bytes are compared: a rewrite with the same contents would still
    // change the time.
    QCOMPARE(std::filesystem::last_write_time(f.dir / "folioset.ini"), written);
    QCOMPARE(readFile(f.dir / "folioset.ini"), ini);
}

void WindowStartTest::storedPlacesAreCheckedBeforeUse()
{
    // One stored [window] section with the size expected before it is bounded to the screen and
    // the tree width expected after the start.
    struct Case {
        const char* what;
        const char* window; // the [window] section
        QSize size;
        int treeWidth;
    };
    const Case cases[] = {
        {"a place off every screen (a monitor unplugged) comes back onto the screen",
         "left=9000\r\ntop=-7000\r\nwidth=780\r\nheight=400\r\nmaximized=0\r\ntreewidth=200\r\n", {780, 400}, 200},
        {"a size too small to use and a tree wider than the window are ignored",
         "left=0\r\ntop=0\r\nwidth=12\r\nheight=abc\r\nmaximized=x\r\ntreewidth=5000\r\n", {812, 512}, 265},
        {"a window larger than the screen is made to fit it",
         "left=0\r\ntop=0\r\nwidth=5000\r\nheight=4000\r\nmaximized=0\r\ntreewidth=300\r\n", {5000, 4000}, 300},
    };
    for (const Case& c : cases) {
        // A fresh fixture for each case, so each start reads only that case's section.
        ProgramFolderFixture f;
        writeFile(f.dir / "folioset.ini", std::string("[window]\r\n") + c.window);
        TMainForm form(f.options());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The checks are made against the primary screen's available area, the part left free of
        // panels.
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        // Its title bar can be reached, and no more of it than a frame's width is off the screen.
        QVERIFY2(available.contains(form.frameGeometry().topLeft()), c.what);
        // On an available area of 1920 by 1040, the 5000 by 4000 case must come out as 1920 by
        // 1040, and 812 by 512 stays as it is.
        QVERIFY2(form.size() == c.size.boundedTo(available.size()), c.what);
        QVERIFY2(!form.isMaximized(), c.what);
        QTRY_COMPARE(Find<QSplitter>(form, "Splitter1")->sizes().value(0), c.treeWidth);
    }
}

// QTEST_MAIN builds the application object and runs the private slots in the order they are
// declared.
QTEST_MAIN(WindowStartTest)
#include "WindowStartTest.moc"
