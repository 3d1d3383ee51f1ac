#include "CitationPage.h"

#include "metadata/BookTexts.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

CitationPage::CitationPage(PageContext& context)
    : TabPage(context, "CitateTabSheet", QStringLiteral("Цитата")),
      CitateMemo(Named(new QPlainTextEdit, "CitateMemo")),
      text_(context, CitateMemo, folio::kCitationFile)
{
    auto* layout = new QVBoxLayout(Sheet());
    Label16 = Named(new QLabel(QStringLiteral("F4 - преобразовать формат")), "Label16");
    layout->addWidget(CitateMemo, 1);
    layout->addWidget(Label16);
}
