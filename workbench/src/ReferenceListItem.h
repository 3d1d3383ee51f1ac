#pragma once
// Entries of the sorted reference lists (authors, aliases, series): ordered as the editor
// reads them, alphabetically without regard to letter case, rather than by code point
// (which puts "Ё" before "А" and every capital before every small letter).

#include <QListWidget>
#include <QListWidgetItem>

class ReferenceListItem : public QListWidgetItem {
public:
    explicit ReferenceListItem(const QString& text) : QListWidgetItem(text) {}
    bool operator<(const QListWidgetItem& other) const override;
};

// Adds the entry; a list with sorting on puts it in its place.
void AddSortedEntry(QListWidget* list, const QString& text);
