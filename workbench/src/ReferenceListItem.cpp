#include "ReferenceListItem.h"

#include <QCollator>
#include <QLocale>

namespace {
// The default Unicode order, which the English locale leaves untailored: letters without
// regard to case, "Ё" beside "Е", Latin names before Cyrillic ones, as the editors' lists
// have always been sorted.
const QCollator& listOrder()
{
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::English, QLocale::UnitedStates));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}
} // namespace

bool ReferenceListItem::operator<(const QListWidgetItem& other) const
{
    const int order = listOrder().compare(text(), other.text());
    // Equal letters aside from case: a fixed order all the same, so the list is stable.
    return order != 0 ? order < 0 : text() < other.text();
}

void AddSortedEntry(QListWidget* list, const QString& text)
{
    list->addItem(new ReferenceListItem(text));
}
