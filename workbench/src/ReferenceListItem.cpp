#include "ReferenceListItem.h"

#include "Cp1251Text.h"
#include "text/ListOrder.h"

bool ReferenceListItem::operator<(const QListWidgetItem& other) const
{
    // The lists' one order (folio::ListLess), which the console tool sorts by as well.
    return folio::ListLess(ToCp1251(text()), ToCp1251(other.text()));
}

void AddSortedEntry(QListWidget* list, const QString& text)
{
    list->addItem(new ReferenceListItem(text));
}
