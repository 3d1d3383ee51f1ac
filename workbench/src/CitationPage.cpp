/*
 * Builds the citation tab: a single plain-text memo filling the page's sheet.
 */
#include "CitationPage.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

CitationPage::CitationPage(PageContext& context) : TabPage(context, "CitateTabSheet", QStringLiteral("Цитата"))
{
    auto* layout = new QVBoxLayout(Sheet());
    CitateMemo = Named(new QPlainTextEdit, "CitateMemo");
    layout->addWidget(CitateMemo);
}
