// The metadata pages: authors and aliases, genres and series with the number in the series,
// description and citation, and the PDB title, driven through the window as the editor
// drives them.

#include "AuthorsPage.h"
#include "CitationPage.h"
#include "DescriptionPage.h"
#include "FlatCheckBox.h"
#include "GenresSeriesPage.h"
#include "MainForm.h"
#include "ProgramFolderFixture.h"
#include "ProjectTreePanel.h"
#include "SourceFilesPage.h"
#include "text/Cp1251.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

// The reference tables and project files on disk are cp1251, so UTF-8 literals are converted
// before they are written.
std::string Cp(const char* utf8) { return folio::cp1251::FromUtf8(utf8); }

// A program folder with the site's reference lists and two projects.
struct Shown {
    // Each Shown owns its own program folder, so the files written by one test are gone for the
    // next.
    ProgramFolderFixture f;
    // The window is held by pointer so that a test can destroy it and build a new one over the
    // same folder, as a restart does.
    std::unique_ptr<TMainForm> form;

    // Only files are written here. The window is not built until open(), so a test can add or
    // overwrite project files first.
    Shown()
    {
        // The authors are deliberately out of order and mix capitals, small letters, "Ё" and
        // Latin, which tests the list's sorting.
        table("authors.tbl", "id_authors\tat_name\tat_prefix",
              {"12\tТолстой Л. Н.\ttolsl", "7\tАксаков С.\taksas", "30\tБулгаков М.\tbulgm", "44\tЁлкин А.\telkia",
               "45\tабрамов П.\tabrap", "46\tAdams D.\tadamd"});
        // Author 12 has two aliases and author 7 has one, which tests that the alias list depends
        // on the author chosen.
        table("aliases.tbl", "id_authors\tal_name", {"12\tТолстой", "7\tАксаков", "12\tЛ. Толстой"});
        // Genres and series are written out of alphabetical order. The genres list keeps table
        // order while the series list is sorted, as genresSeriesAndNumber shows.
        table("genres.tbl", "id_genres\tgn_name", {"5\tПроза", "3\tДетектив", "9\tФантастика"});
        table("series.tbl", "id_series\tsr_name", {"41\tЯ - сыщик", "40\tБиблиотека приключений", "42\tАнтология"});
        f.addProject(1, Cp("Война и мир"), false, "[options]\r\nVornProcessCB=1\r\n");
        f.addProject(2, Cp("Детство"), false, "[options]\r\nVornProcessCB=1\r\n");
        writeFile(f.dir / "folioset.ini", "[projects]\r\ncount=2\r\n");
    }
    // Each call replaces the whole table: a header line, then one CRLF-ended row per entry, all in
    // cp1251.
    void table(const std::string& name, const std::string& header, const std::vector<std::string>& rows)
    {
        std::string text = header + "\r\n";
        for (const auto& row : rows) text += row + "\r\n";
        writeFile(f.db(name), Cp(text.c_str()));
    }
    void open()
    {
        // The window is built from the folder's current files, so anything written after this call
        // is read only when the window reads it again.
        form = std::make_unique<TMainForm>(f.options());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    // A project's "project.cfg" as text.
    QString config(int project) const
    {
        // The config is decoded from cp1251, so tests can compare it with UTF-8 literals.
        return QString::fromStdString(folio::cp1251::ToUtf8(readFile(f.project(project) / "project.cfg")));
    }
    QTreeWidget* tree() const { return Find<QTreeWidget>(*form, "ProjectTreeView"); }
    QTreeWidgetItem* projectNode(int index) const { return tree()->topLevelItem(index); }
    QTreeWidgetItem* group(int index, const char* caption) const
    {
        return ChildNode(projectNode(index), QString::fromUtf8(caption));
    }
    QStringList entries(int index, const char* caption) const
    {
        // These are the captions of the nodes under a project's group, for example the authors
        // listed under "Автор".
        return ChildCaptions(projectNode(index), QString::fromUtf8(caption));
    }
    // A left click on a node, as the editor makes it.
    void click(QTreeWidgetItem* node) const { ClickTreeNode(*tree(), node); }
};

QStringList texts(const QListWidget* list)
{
    QStringList all;
    // Texts are collected in the list's display order, so comparisons also check sorting.
    for (int i = 0; i < list->count(); ++i) all << list->item(i)->text();
    return all;
}

QStringList selected(const QListWidget* list)
{
    QStringList chosen;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected()) chosen << list->item(i)->text();
    return chosen;
}

// Names are added to the current selection without clearing it. A name that is not in the list
// fails the test.
void select(QListWidget* list, const QStringList& names)
{
    for (const QString& name : names) {
        const auto found = list->findItems(name, Qt::MatchExactly);
        QVERIFY2(!found.isEmpty(), qPrintable(name));
        found.first()->setSelected(true);
    }
}

void doubleClick(QWidget* widget)
{
    // The double-click lands at the widget's centre. processEvents then lets queued handlers
    // finish before the test checks anything.
    QTest::mouseDClick(widget, Qt::LeftButton, {}, widget->rect().center());
    QCoreApplication::processEvents();
}

// A double-click on an entry: the first click selects it alone, as with the mouse.
void doubleClickEntry(QListWidget* list, const QString& name)
{
    // This uses the first exact match, so entry names must be unique in the list.
    const QPoint at = list->visualItemRect(list->findItems(name, Qt::MatchExactly).first()).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
}

void key(QWidget* target, Qt::Key k)
{
    QTest::keyClick(target, k);
    QCoreApplication::processEvents();
}

} // namespace

class MetadataPagesTest : public QObject {
    Q_OBJECT
private slots:
    void authorsAreSavedInAlphabeticalOrderWithIdsAndTreeNodes();
    void deselectingEveryAuthorEmptiesTheSection();
    void switchingProjectsSavesIntoTheProjectShown();
    void aliasesBelongToTheDoubleClickedAuthor();
    void detectionByAliasReplacesTheChoice();
    void genresSeriesAndNumber();
    void theAuthorsPageStoresTheNumberToo();
    void namesTheKeySyntaxCannotHoldSurviveARestart();
    void descriptionAndCitationFiles();
    void formattingAndTheStoreCredit();
    void clickingAProjectEmptiesTheMemos();
    void titleFromTheTemplateTypedAndForced();
    void renamingAProjectBuildsAMissingTitle();
    void aVanishedProjectFolderIsNotWrittenInto();
};

void MetadataPagesTest::authorsAreSavedInAlphabeticalOrderWithIdsAndTreeNodes()
{
    Shown s;
    s.open();
    s.click(s.group(0, "Автор"));
    // Clicking the "Автор" group switches the tabs to the authors page.
    QCOMPARE(Find<QTabWidget>(*s.form, "PageControl")->currentIndex(), static_cast<int>(PageId::Authors));
    auto* authors = Find<QListWidget>(*s.form, "AuthorLB");
    // Alphabetical without regard to case: "Ё" beside "Е", small letters among capitals, Latin
    // names first.
    QCOMPARE(texts(authors),
             QStringList({"Adams D.", "абрамов П.", "Аксаков С.", "Булгаков М.", "Ёлкин А.", "Толстой Л. Н."}));
    // Selecting alone writes nothing. The click that leaves the page saves.
    select(authors, {"Толстой Л. Н.", "Аксаков С."});
    s.click(s.group(0, "Настройки"));
    // Authors are saved sorted by name, each with its id as the value, and the tree gets one node
    // per author.
    QVERIFY(s.config(1).indexOf("[authors]\r\nАксаков С.=7\r\nТолстой Л. Н.=12\r\n") >= 0);
    QCOMPARE(s.entries(0, "Автор"), QStringList({"Аксаков С.", "Толстой Л. Н."}));

    // Shown again, the list marks the project's authors.
    authors->clearSelection();
    s.click(s.group(0, "Автор"));
    QCOMPARE(selected(authors), QStringList({"Аксаков С.", "Толстой Л. Н."}));
}

void MetadataPagesTest::deselectingEveryAuthorEmptiesTheSection()
{
    Shown s;
    writeFile(s.f.project(1) / "project.cfg", Cp("[authors]\r\nБулгаков М.=30\r\nТолстой Л. Н.=12\r\n[files]\r\nsource=a.txt\r\n"));
    s.open();
    QCOMPARE(s.entries(0, "Автор"), QStringList({"Булгаков М.", "Толстой Л. Н."}));
    s.click(s.group(0, "Автор"));
    auto* authors = Find<QListWidget>(*s.form, "AuthorLB");
    QCOMPARE(selected(authors), QStringList({"Булгаков М.", "Толстой Л. Н."}));
    // A double-click on Label4 clears every author selection, but only in the list.
    doubleClick(Find<QLabel>(*s.form, "Label4"));
    QVERIFY(selected(authors).isEmpty());
    QVERIFY(s.config(1).indexOf("Булгаков") >= 0); // nothing written before leaving
    // Leaving the page writes the empty choice.
    s.click(s.group(0, "Жанр"));
    // The section stays where it was, without keys.
    QVERIFY(s.config(1).startsWith(QStringLiteral("[authors]\r\n[files]\r\nsource=a.txt\r\n")));
    QVERIFY(s.config(1).indexOf(QStringLiteral("Толстой")) < 0);
    QVERIFY(s.entries(0, "Автор").isEmpty());
}

void MetadataPagesTest::switchingProjectsSavesIntoTheProjectShown()
{
    Shown s;
    // Project 2 starts with its own author, which tests that the list is reloaded on switching.
    writeFile(s.f.project(2) / "project.cfg", Cp("[authors]\r\nАксаков С.=7\r\n"));
    s.open();
    s.click(s.group(0, "Автор"));
    auto* authors = Find<QListWidget>(*s.form, "AuthorLB");
    select(authors, {"Булгаков М."});
    s.click(s.projectNode(1));
    QCOMPARE(s.form->CurrentProjectId(), 2);
    // The choice made while project 1 was shown goes into project 1, not into the project switched
    // to.
    QVERIFY(s.config(1).indexOf("[authors]\r\nБулгаков М.=30\r\n") >= 0);
    QCOMPARE(s.entries(0, "Автор"), QStringList({"Булгаков М."}));
    QCOMPARE(selected(authors), QStringList({"Аксаков С."}));
    // Project 2's file stays byte for byte as written, so switching to a project does not rewrite
    // it.
    QCOMPARE(s.config(2), QStringLiteral("[authors]\r\nАксаков С.=7\r\n"));
}

void MetadataPagesTest::aliasesBelongToTheDoubleClickedAuthor()
{
    Shown s;
    s.open();
    s.click(s.group(0, "Автор"));
    auto* authors = Find<QListWidget>(*s.form, "AuthorLB");
    auto* aliases = Find<QListWidget>(*s.form, "AAliasesLB");
    // Insert with no author double-clicked yet only shows a message.
    key(aliases, Qt::Key_Insert);
    QCOMPARE(s.f.dialogs->shown.last(), QStringLiteral("message: Выберите автора."));

    doubleClickEntry(authors, QStringLiteral("Толстой Л. Н."));
    // The aliases of author 12 are shown sorted, not in table order.
    QCOMPARE(texts(aliases), QStringList({"Л. Толстой", "Толстой"}));

    const std::string before = readFile(s.f.db("aliases.tbl"));
    // inputAnswers queues the reply for the next input dialog. An alias the author already has is
    // refused, and the table is not touched.
    s.f.dialogs->inputAnswers.push_back(QStringLiteral("Толстой"));
    key(aliases, Qt::Key_Insert);
    QCOMPARE(s.f.dialogs->shown.last(), QStringLiteral("message: Такой алиас уже введен."));
    QCOMPARE(readFile(s.f.db("aliases.tbl")), before);
    // std::nullopt stands for a cancelled input dialog, and nothing is written.
    s.f.dialogs->inputAnswers.push_back(std::nullopt);
    key(aliases, Qt::Key_Insert);
    QCOMPARE(readFile(s.f.db("aliases.tbl")), before);

    // Away and back: Insert still adds to the author double-clicked before.
    s.click(s.group(1, "Автор"));
    s.f.dialogs->inputAnswers.push_back(QStringLiteral("Лев Толстой"));
    key(aliases, Qt::Key_Insert);
    QCOMPARE(s.f.dialogs->shown.last(), QStringLiteral("input: Ввод данных / Введите алиас"));
    // The new alias is appended as a row with the author's id 12, in cp1251.
    QCOMPARE(readFile(s.f.db("aliases.tbl")), before + Cp("12\tЛев Толстой\r\n"));
    QCOMPARE(texts(aliases), QStringList({"Л. Толстой", "Лев Толстой", "Толстой"}));

    // Double-clicking another author replaces the alias list with that author's aliases.
    doubleClickEntry(authors, QStringLiteral("Аксаков С."));
    QCOMPARE(texts(aliases), QStringList({"Аксаков"}));
}

void MetadataPagesTest::detectionByAliasReplacesTheChoice()
{
    Shown s;
    writeFile(s.f.project(1) / "project.cfg", Cp("[authors]\r\nБулгаков М.=30\r\n"));
    s.open();
    auto& page = s.form->Page<AuthorsPage>();
    // Detection saves at once, without leaving a page, and the author it finds replaces the
    // earlier choice rather than joining it.
    page.DetectAuthorsByAliases(QStringLiteral("Л. Н. Толстой\nВойна и мир\nТом первый"));
    QVERIFY(s.config(1).indexOf("[authors]\r\nТолстой Л. Н.=12\r\n") >= 0);
    QVERIFY(s.config(1).indexOf("Булгаков") < 0);
    QCOMPARE(s.entries(0, "Автор"), QStringList({"Толстой Л. Н."}));

    // Text that matches no alias empties the choice: the section header stays with no keys, and
    // the same project remains current.
    page.DetectAuthorsByAliases(QStringLiteral("Неизвестный автор\nБез названия"));
    QVERIFY(s.config(1).indexOf("[authors]\r\n") >= 0);
    QVERIFY(s.config(1).indexOf("Толстой") < 0);
    QVERIFY(s.entries(0, "Автор").isEmpty());
    QCOMPARE(s.form->CurrentProjectId(), 1);
}

void MetadataPagesTest::genresSeriesAndNumber()
{
    Shown s;
    s.open();
    // The "Серия" group opens the same page as genres.
    s.click(s.group(0, "Серия"));
    QCOMPARE(Find<QTabWidget>(*s.form, "PageControl")->currentIndex(), static_cast<int>(PageId::Genres));
    auto* genres = Find<QListWidget>(*s.form, "GenresLB");
    auto* series = Find<QListWidget>(*s.form, "SeriesLB");
    auto* number = Find<QLineEdit>(*s.form, "InSeriesNoEdit");
    // Genres keep table order, while series are sorted.
    QCOMPARE(texts(genres), QStringList({"Проза", "Детектив", "Фантастика"}));
    QCOMPARE(texts(series), QStringList({"Антология", "Библиотека приключений", "Я - сыщик"}));

    select(genres, {"Фантастика", "Проза"});
    select(series, {"Я - сыщик"});
    number->setFocus();
    // The letter is refused, so only "7" is kept.
    QTest::keyClicks(number, QStringLiteral("7x"));
    QCOMPARE(number->text(), QStringLiteral("7"));
    Find<TfsCheckBox>(*s.form, "StoryCB")->setChecked(true);
    // Switching projects saves genres, series, the number and the option box together into project
    // 1.
    s.click(s.projectNode(1));
    const QString saved = s.config(1);
    QVERIFY(saved.indexOf("[genres]\r\nПроза=5\r\nФантастика=9\r\n") >= 0);
    QVERIFY(saved.indexOf("[series]\r\nЯ - сыщик=41\r\n") >= 0);
    QVERIFY(saved.indexOf("InSeriesNoEdit=7\r\n") >= 0);
    QVERIFY(saved.indexOf("StoryCB=1\r\n") >= 0);
    QCOMPARE(s.entries(0, "Жанр"), QStringList({"Проза", "Фантастика"}));
    QCOMPARE(s.entries(0, "Серия"), QStringList({"Я - сыщик"}));
    QVERIFY(number->text().isEmpty()); // the second project's

    // Back to the first: 012 is kept as typed, a fourth digit is refused; "Серии книги"
    // double-clicked takes the book out of its series.
    s.click(s.projectNode(0));
    QCOMPARE(number->text(), QStringLiteral("7"));
    QCOMPARE(selected(series), QStringList({"Я - сыщик"}));
    number->clear();
    number->setFocus();
    // At most three digits are allowed, and a leading zero is kept: "0125" stops at "012".
    QTest::keyClicks(number, QStringLiteral("0125"));
    QCOMPARE(number->text(), QStringLiteral("012"));
    // Backspace and a retyped "2" bring the text back to "012".
    key(number, Qt::Key_Backspace);
    QTest::keyClicks(number, QStringLiteral("2"));
    // A pasted text is held to digits as well.
    QApplication::clipboard()->setText(QStringLiteral("4b"));
    number->selectAll();
    number->paste();
    // Pasting "4b" over the selection is refused as a whole, so the text is unchanged.
    QCOMPARE(number->text(), QStringLiteral("012"));
    // A double-click on Label12 clears the series selection.
    doubleClick(Find<QLabel>(*s.form, "Label12"));
    QVERIFY(selected(series).isEmpty());
    s.click(s.group(0, "Настройки"));
    QVERIFY(s.config(1).indexOf("InSeriesNoEdit=012\r\n") >= 0);
    // The series section stays with no keys, followed either by another section or by the end of
    // the file.
    QVERIFY(s.config(1).indexOf("[series]\r\n[") >= 0 || s.config(1).endsWith("[series]\r\n"));
    QVERIFY(s.entries(0, "Серия").isEmpty());
}

void MetadataPagesTest::theAuthorsPageStoresTheNumberToo()
{
    Shown s;
    // This config is plain ASCII, so no cp1251 conversion is needed.
    writeFile(s.f.project(1) / "project.cfg", "[options]\r\nInSeriesNoEdit=5\r\n");
    s.open();
    s.click(s.group(0, "Автор"));
    // The number edit appears on the authors page too, and changes made there are saved the same
    // way.
    auto* number = Find<QLineEdit>(*s.form, "InSeriesNoEdit");
    QCOMPARE(number->text(), QStringLiteral("5"));
    number->setText(QStringLiteral("9"));
    s.click(s.projectNode(1));
    QVERIFY(s.config(1).indexOf("InSeriesNoEdit=9\r\n") >= 0);
    // The number is not carried over into project 2.
    QVERIFY(s.config(2).indexOf("InSeriesNoEdit") < 0);
}

void MetadataPagesTest::namesTheKeySyntaxCannotHoldSurviveARestart()
{
    Shown s;
    // These names are hard for a key=value file: brackets, an "=", a leading ";", trailing spaces,
    // and two names that differ only in case.
    s.table("genres.tbl", "id_genres\tgn_name", {"1\t[Тома] = 2", "2\t;Сборник", "3\tХвост  ", "4\tПроза", "5\tПРОЗА"});
    s.open();
    s.click(s.group(0, "Жанр"));
    auto* genres = Find<QListWidget>(*s.form, "GenresLB");
    const QStringList names{"[Тома] = 2", ";Сборник", "Хвост  ", "Проза", "ПРОЗА"};
    // All five genres are selected, so each one must be written and read back on its own.
    genres->selectAll();
    s.click(s.group(0, "Настройки"));
    QCOMPARE(s.entries(0, "Жанр"), names);

    // Destroying and rebuilding the window checks that the names are read back from the file, not
    // from memory.
    s.form.reset();
    s.open();
    QCOMPARE(s.entries(0, "Жанр"), names);
    s.click(s.group(0, "Жанр"));
    // The list is looked up again because the old pointer belonged to the destroyed window.
    genres = Find<QListWidget>(*s.form, "GenresLB");
    QCOMPARE(selected(genres), names);
    s.click(s.group(0, "Настройки"));
    QCOMPARE(s.entries(0, "Жанр"), names);
}

void MetadataPagesTest::descriptionAndCitationFiles()
{
    Shown s;
    writeFile(s.f.project(1) / "description.txt", Cp("Старое описание\r\nвторая строка\r\n"));
    s.open();
    s.click(s.group(0, "Описание"));
    auto* desc = Find<QPlainTextEdit>(*s.form, "DescMemo");
    // The file's CRLF lines are shown with LF and without the final line break.
    QCOMPARE(desc->toPlainText(), QStringLiteral("Старое описание\nвторая строка"));

    // An emptied memo leaves the file; shown again, the old text is back.
    desc->clear();
    s.click(s.group(0, "Цитата"));
    QCOMPARE(readFile(s.f.project(1) / "description.txt"), Cp("Старое описание\r\nвторая строка\r\n"));
    auto* citation = Find<QPlainTextEdit>(*s.form, "CitateMemo");
    QVERIFY(citation->toPlainText().isEmpty());
    citation->setPlainText(QStringLiteral("Все счастливые семьи\nпохожи друг на друга."));
    s.click(s.group(0, "Описание"));
    QCOMPARE(desc->toPlainText(), QStringLiteral("Старое описание\nвторая строка"));
    // The citation is saved as CRLF lines ending in a line break, in cp1251.
    QCOMPARE(readFile(s.f.project(1) / "citate.txt"), Cp("Все счастливые семьи\r\nпохожи друг на друга.\r\n"));

    // Edits go into the project the memo was loaded for.
    desc->setPlainText(QStringLiteral("Новое"));
    s.click(s.projectNode(1));
    QCOMPARE(readFile(s.f.project(1) / "description.txt"), Cp("Новое\r\n"));
    QVERIFY(!std::filesystem::exists(s.f.project(2) / "description.txt"));
    // Project 2 has no description, so the memo is shown empty.
    QVERIFY(desc->toPlainText().isEmpty());
}

void MetadataPagesTest::formattingAndTheStoreCredit()
{
    Shown s;
    s.open();
    s.click(s.group(0, "Описание"));
    auto* desc = Find<QPlainTextEdit>(*s.form, "DescMemo");
    desc->setPlainText(QStringLiteral("Он сказал - да, \"правда\".\nВторой абзац"));
    key(desc, Qt::Key_F4);
    // F4 indents each paragraph by three spaces, turns " - " into an em dash, and turns straight
    // quotes into guillemets.
    QCOMPARE(desc->toPlainText(), QStringLiteral("   Он сказал — да, «правда».\n   Второй абзац"));
    QVERIFY(!std::filesystem::exists(s.f.project(1) / "description.txt")); // nothing written yet

    // Each click appends two paragraphs: a right-aligned credit line and an empty one. Two clicks
    // on the two-line text give 2 + 2 × 2 = 6 lines.
    auto* credit = Find<QPushButton>(*s.form, "AddOzonBitBtn");
    QTest::mouseClick(credit, Qt::LeftButton);
    QTest::mouseClick(credit, Qt::LeftButton);
    const QStringList lines = desc->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 6);
    QVERIFY(lines[2].startsWith(QStringLiteral("   <p><div align=right><i>(c)")));
    QVERIFY(lines[2].endsWith(QStringLiteral("</i></div></p>")));
    QCOMPARE(lines[3], QStringLiteral("   <p></p>"));
    QCOMPARE(lines[4], lines[2]);
    QCOMPARE(lines[5], lines[3]);

    s.click(s.group(0, "Цитата"));
    auto* citation = Find<QPlainTextEdit>(*s.form, "CitateMemo");
    // ".-" starts a new paragraph that opens with a dash, as in dialogue, and " - " inside that
    // paragraph also becomes an em dash.
    citation->setPlainText(QStringLiteral("Он ушёл.-Куда? - спросила она.\nКонец"));
    key(citation, Qt::Key_F4);
    QCOMPARE(citation->toPlainText(), QStringLiteral("   Он ушёл.\n   — Куда? — спросила она.\n   Конец"));
}

void MetadataPagesTest::clickingAProjectEmptiesTheMemos()
{
    Shown s;
    writeFile(s.f.project(1) / "description.txt", Cp("Описание\r\n"));
    s.open();
    s.click(s.group(0, "Описание"));
    auto* desc = Find<QPlainTextEdit>(*s.form, "DescMemo");
    QCOMPARE(desc->toPlainText(), QStringLiteral("Описание"));
    s.click(s.group(0, "Настройки"));
    QCOMPARE(desc->toPlainText(), QStringLiteral("Описание"));
    // Clicking a project node itself, rather than one of its groups, empties the memos without
    // erasing the file.
    s.click(s.projectNode(0));
    QVERIFY(desc->toPlainText().isEmpty());
    QCOMPARE(readFile(s.f.project(1) / "description.txt"), Cp("Описание\r\n"));
}

void MetadataPagesTest::titleFromTheTemplateTypedAndForced()
{
    Shown s;
    writeFile(s.f.project(1) / "project.cfg", Cp("[authors]\r\nТолстой Л. Н.=12\r\n"));
    s.open();
    s.click(s.group(0, "Файлы"));
    auto* title = Find<QLineEdit>(*s.form, "TitleEdit");
    // The built title removes the space between the initials, giving "Толстой Л.Н.", and is stored
    // as soon as the page is shown.
    QCOMPARE(title->text(), QStringLiteral("Толстой Л.Н. - Война и мир"));
    QVERIFY(s.config(1).indexOf("title=Толстой Л.Н. - Война и мир\r\n") >= 0);

    title->setFocus();
    title->setText(QStringLiteral("Война и мир, том 1"));
    // setText alone does not store the title. Only Return does.
    QVERIFY(s.config(1).indexOf("title=Толстой Л.Н. - Война и мир\r\n") >= 0); // not stored before Enter
    key(title, Qt::Key_Return);
    QVERIFY(s.config(1).indexOf("title=Война и мир, том 1\r\n") >= 0);
    s.click(s.group(0, "Настройки"));
    s.click(s.group(0, "Файлы"));
    QCOMPARE(title->text(), QStringLiteral("Война и мир, том 1"));

    // UpdateTitle(true) rebuilds the title from the template and overwrites the one typed.
    s.form->Page<SourceFilesPage>().Title->UpdateTitle(true);
    QCOMPARE(title->text(), QStringLiteral("Толстой Л.Н. - Война и мир"));
    QVERIFY(s.config(1).indexOf("title=Толстой Л.Н. - Война и мир\r\n") >= 0);

    // The second project has no author; the template comes from the settings file.
    writeFile(s.f.dir / "folioset.ini", Cp("[projects]\r\ncount=2\r\n[options]\r\nnametpl=%A: %N (очень длинное продолжение)%\r\n"));
    s.click(s.group(1, "Файлы"));
    // The settings file is read again when this page is shown. A missing author becomes "не
    // указан", and the title is cut to 30 characters.
    QCOMPARE(title->text(), QStringLiteral("не указан: Детство (очень длин"));
}

void MetadataPagesTest::renamingAProjectBuildsAMissingTitle()
{
    Shown s;
    s.open();
    QCOMPARE(s.form->CurrentProjectId(), 1);
    // The rename handler is called directly, without the tree's editor. The project had no title,
    // so one is built with the new name.
    s.form->Tree().ProjectTreeViewEdited(s.projectNode(0), QStringLiteral("Анна Каренина"));
    QVERIFY(s.config(1).indexOf("title=не указан - Анна Каренина\r\n") >= 0);
    QCOMPARE(Find<QLineEdit>(*s.form, "TitleEdit")->text(), QStringLiteral("не указан - Анна Каренина"));
}

void MetadataPagesTest::aVanishedProjectFolderIsNotWrittenInto()
{
    Shown s;
    s.open();
    s.click(s.group(0, "Автор"));
    select(Find<QListWidget>(*s.form, "AuthorLB"), {"Булгаков М."});
    // The folder is removed after the authors are selected but before the switch that would save
    // them.
    std::filesystem::remove_all(s.f.project(1));
    s.click(s.projectNode(1));
    QCOMPARE(s.form->CurrentProjectId(), 2);
    QVERIFY(s.f.dialogs->errors().isEmpty());
    // The switch goes ahead with no error. The only dialog is the tree's message about the missing
    // folder.
    QCOMPARE(s.f.dialogs->shown.size(), 1); // the tree's one word about the folder

    s.click(s.group(0, "Описание"));
    Find<QPlainTextEdit>(*s.form, "DescMemo")->setPlainText(QStringLiteral("Текст"));
    s.click(s.projectNode(1));
    QVERIFY(s.f.dialogs->errors().isEmpty());
    // Leaving the description page does not recreate the missing folder.
    QVERIFY(!std::filesystem::exists(s.f.project(1)));
}

QTEST_MAIN(MetadataPagesTest)
#include "MetadataPagesTest.moc"
