/*
 * Mirrors the processing queue into the combo box. The list is cleared and refilled now and on
 * every change the queue reports, and refilling stops once the box is gone.
 */
#include "QueueComboBinding.h"

#include "Cp1251Text.h"

#include <QComboBox>
#include <QPointer>

void BindQueueToComboBox(folio::ProcessingQueue& queue, QComboBox* list)
{
    auto redraw = [&queue, shown = QPointer<QComboBox>(list)] {
        if (!shown) return; // the window is going away
        shown->clear();
        for (const folio::QueueEntry& entry : queue.Entries())
            shown->addItem(FromCp1251(entry.name), QVariant::fromValue(entry.project.id));
    };
    queue.OnChanged(redraw);
    redraw();
}
