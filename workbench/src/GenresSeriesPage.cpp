/*
 * Builds the genres and series tab. A multi-select genre list and a single-select, sorted series
 * list are each bound to the project through a ReferenceChoice. Below them sit the
 * number-in-series edit and the story check box. The edit works both ways with the context's
 * ChoiceModel: typing sends the text to EditNumber, and NumberLoaded writes the model's number
 * back into the edit. The page registers as the model's observer when built and removes itself
 * when destroyed.
 */
#include "GenresSeriesPage.h"

#include "Cp1251Text.h"
#include "FlatCheckBox.h"
#include "Tag.h"
#include "TypingLimit.h"
#include "WidgetEvents.h"
#include "metadata/SeriesNumber.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpressionValidator>

GenresSeriesPage::GenresSeriesPage(PageContext& context)
    : TabPage(context, "GenresTabSheet", QStringLiteral("Жанры и Серии")),
      GenresLB(Named(new QListWidget, "GenresLB")),
      SeriesLB(Named(new QListWidget, "SeriesLB")),
      genres_(context, GenresLB, folio::choicelists::Genres, false),
      series_(context, SeriesLB, folio::choicelists::Series, true)
{
    auto* layout = new QGridLayout(Sheet());
    Label11 = Named(new QLabel(QStringLiteral("Жанры книги")), "Label11");
    GenresLB->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Label12 = Named(new QLabel(QStringLiteral("Серии книги")), "Label12");
    SeriesLB->setSelectionMode(QAbstractItemView::SingleSelection);
    SeriesLB->setSortingEnabled(true);
    Label13 = Named(new QLabel(QStringLiteral("Номер в серии")), "Label13");
    InSeriesNoEdit = Named(new QLineEdit, "InSeriesNoEdit");
    // Typing is capped at kSeriesNumberLength characters.
    LimitTyping(InSeriesNoEdit, static_cast<int>(folio::kSeriesNumberLength));
    // Typing is filtered key by key; a pasted text must be digits as well.
    InSeriesNoEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), InSeriesNoEdit));
    InSeriesNoEdit->setFixedWidth(40);
    StoryCB = Named(new TfsCheckBox(QStringLiteral("Рассказ")), "StoryCB");
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Label13);
    bottom->addWidget(InSeriesNoEdit);
    bottom->addSpacing(16);
    bottom->addWidget(StoryCB);
    bottom->addStretch(1);
    layout->addWidget(Label11, 0, 0);
    layout->addWidget(GenresLB, 1, 0);
    layout->addWidget(Label12, 0, 1);
    layout->addWidget(SeriesLB, 1, 1);
    layout->addLayout(bottom, 2, 0, 1, 2);

    // The edit shows the model's number; what is typed goes back to it, to be saved by
    // whichever metadata page is hidden.
    context_.Choice().AddObserver(*this);
    connect(InSeriesNoEdit, &QLineEdit::textChanged, this,
            [this](const QString& text) { context_.Choice().EditNumber(ToCp1251(text)); });
    OnWidgetEvent(InSeriesNoEdit, QEvent::KeyPress,
                  [this](QEvent* event) { return InSeriesNoEditKeyPress(static_cast<QKeyEvent*>(event)->text()); });
    OnWidgetEvent(Label12, QEvent::MouseButtonDblClick, [this](QEvent*) {
        context_.RunHandler([this] { Label12DblClick(); });
        return true;
    });
}

void GenresSeriesPage::AuthorTabSheetShow()
{
    series_.FillIfEmpty();
    genres_.FillIfEmpty();
    // With no current project, only the lists are filled.
    if (context_.CurrentProjectId() == 0) return;
    genres_.ShowProjectChoice();
    series_.ShowProjectChoice();
    LoadSeriesNumber();
}

void GenresSeriesPage::GenresTabSheetHide()
{
    genres_.SaveProjectChoice();
    series_.SaveProjectChoice();
    SaveSeriesNumber();
}

bool GenresSeriesPage::InSeriesNoEditKeyPress(const QString& typed)
{
    // Keys without a character (arrows, Delete) and control shortcuts (copy, paste) are the
    // edit's own; of the characters only the digits and Backspace get through.
    if (typed.isEmpty()) return false;
    const char32_t c = typed.toUcs4().value(0);
    // Tab (U+0009) is a control character other than Backspace, so it is left to the edit.
    // Backspace (U+0008) and printable characters go on to IsSeriesNumberKey, and any character it
    // rejects is dropped.
    if (c < U' ' && c != U'\b') return false;
    return !folio::IsSeriesNumberKey(c);
}

void GenresSeriesPage::Label12DblClick()
{
    SeriesLB->clearSelection();
}

GenresSeriesPage::~GenresSeriesPage()
{
    // The observer is removed before the page goes, so the model does not call into a destroyed
    // page.
    context_.Choice().RemoveObserver(*this);
}

void GenresSeriesPage::Reset()
{
    TabPage::Reset();
    // Clearing the number's loaded-project mark leaves SaveSeriesNumber no project to save into.
    context_.Choice().ForgetNumberProject();
}

void GenresSeriesPage::NumberLoaded()
{
    ShowWhole(InSeriesNoEdit, FromCp1251(context_.Choice().Number()));
}

void GenresSeriesPage::LoadSeriesNumber()
{
    ::LoadSeriesNumber(context_);
}

void GenresSeriesPage::SaveSeriesNumber()
{
    ::SaveSeriesNumber(context_);
}
