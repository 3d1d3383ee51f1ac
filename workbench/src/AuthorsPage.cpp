/*
 * Builds the authors tab from two lists. One is a multi-select, sorted list of the site's authors,
 * bound to the current project through a ReferenceChoice. The other holds the aliases of one
 * author. Double-clicking the author list makes the first selected author the alias author and
 * reads its aliases from the database folder. Insert in the alias list asks for a new alias and
 * stores it there. Showing the page fills the author list once, then shows the project's choice
 * and series number; hiding saves both. Every handler runs through the context's RunHandler.
 */
#include "AuthorsPage.h"

#include "Cp1251Text.h"
#include "ReferenceListItem.h"
#include "Tag.h"
#include "WidgetEvents.h"
#include "metadata/Aliases.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>

AuthorsPage::AuthorsPage(PageContext& context)
    : TabPage(context, "AuthorTabSheet", QStringLiteral("Авторы")),
      AuthorLB(Named(new QListWidget, "AuthorLB")),
      authors_(context, AuthorLB, folio::choicelists::Authors, true)
{
    auto* layout = new QGridLayout(Sheet());
    Label4 = Named(new QLabel(QStringLiteral("Список авторов")), "Label4");
    // A plain click selects the clicked author alone; Ctrl and Shift add to the selection.
    AuthorLB->setSelectionMode(QAbstractItemView::ExtendedSelection);
    AuthorLB->setSortingEnabled(true);
    Label5 = Named(new QLabel(QStringLiteral("Алиасы авторов")), "Label5");
    AAliasesLB = Named(new QListWidget, "AAliasesLB");
    AAliasesLB->setSortingEnabled(true);
    layout->addWidget(Label4, 0, 0);
    layout->addWidget(AuthorLB, 1, 0);
    layout->addWidget(Label5, 0, 1);
    layout->addWidget(AAliasesLB, 1, 1);
    layout->setColumnStretch(0, 2);
    layout->setColumnStretch(1, 1);

    // Anywhere in the list, as the list's own double-click: the first selected author counts.
    OnWidgetEvent(AuthorLB->viewport(), QEvent::MouseButtonDblClick, [this](QEvent*) {
        // The handler is queued, so it runs only after the list has processed the double-click
        // itself. Returning false lets the list see the event as well.
        QMetaObject::invokeMethod(
            this, [this] { context_.RunHandler([this] { AuthorLBDblClick(); }); }, Qt::QueuedConnection);
        return false;
    });
    OnWidgetEvent(AAliasesLB, QEvent::KeyPress, [this](QEvent* event) {
        bool handled = false;
        // Only Insert is consumed; every other key returns false and reaches the list as usual.
        context_.RunHandler([&] { handled = AAliasesLBKeyDown(static_cast<QKeyEvent*>(event)->key()); });
        return handled;
    });
    OnWidgetEvent(Label4, QEvent::MouseButtonDblClick, [this](QEvent*) {
        context_.RunHandler([this] { Label4DblClick(); });
        // Returning true keeps the double-click from going any further than this handler.
        return true;
    });
}

void AuthorsPage::AuthorTabSheetShow()
{
    authors_.FillIfEmpty();
    // With no current project (id 0) the list is filled, but no choice is shown and no number is
    // loaded.
    if (context_.CurrentProjectId() == 0) return;
    authors_.ShowProjectChoice();
    LoadSeriesNumber(context_);
}

void AuthorsPage::GenresTabSheetHide()
{
    authors_.SaveProjectChoice();
    SaveSeriesNumber(context_);
}

void AuthorsPage::AuthorLBDblClick()
{
    const std::optional<QString> author = authors_.FirstSelected();
    if (!author) return;
    // An author the table no longer has leaves no alias author, so that Insert cannot add
    // an alias to the author shown before.
    aliasAuthor_ = folio::FindAuthorId(context_.DatabaseFolder(), ToCp1251(*author));
    AAliasesLB->clear();
    if (!aliasAuthor_) return;
    for (const std::string& alias : folio::ReadAliases(context_.DatabaseFolder(), *aliasAuthor_))
        AddSortedEntry(AAliasesLB, FromCp1251(alias));
}

bool AuthorsPage::AAliasesLBKeyDown(int key)
{
    if (key != Qt::Key_Insert) return false;
    Dialogs& dialogs = context_.GetDialogs();
    if (!aliasAuthor_) {
        dialogs.ShowMessage(context_.Window(), QStringLiteral("Выберите автора."));
        return true;
    }
    const std::optional<QString> alias =
        dialogs.InputBox(context_.Window(), QStringLiteral("Ввод данных"), QStringLiteral("Введите алиас"), QString());
    // A cancelled box or an empty answer adds nothing, but the key still counts as handled.
    if (!alias || alias->isEmpty()) return true;
    if (folio::AddAlias(context_.DatabaseFolder(), *aliasAuthor_, ToCp1251(*alias)) ==
        folio::AddAliasResult::AlreadyThere) {
        dialogs.ShowMessage(context_.Window(), QStringLiteral("Такой алиас уже введен."));
        return true;
    }
    // The list shows the alias after a round trip through cp1251, that is, as stored rather than
    // as typed.
    AddSortedEntry(AAliasesLB, FromCp1251(ToCp1251(*alias)));
    return true;
}

void AuthorsPage::Label4DblClick()
{
    AuthorLB->clearSelection();
}

void AuthorsPage::DetectAuthorsByAliases(const QString& text)
{
    ::DetectAuthorsByAliases(context_, text);
}
