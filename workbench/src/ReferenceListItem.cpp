#include "ReferenceListItem.h"

#include <QCollator>
#include <QLocale>

namespace {
const QCollator& russianOrder()
{
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Russian, QLocale::Russia));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}
} // namespace

bool ReferenceListItem::operator<(const QListWidgetItem& other) const
{
    const int order = russianOrder().compare(text(), other.text());
    // Equal letters aside from case: a fixed order all the same, so the list is stable.
    return order != 0 ? order < 0 : text() < other.text();
}

void AddSortedEntry(QListWidget* list, const QString& text)
{
    list->addItem(new ReferenceListItem(text));
}
