#pragma once
// Shows the processing queue in a drop-down list (PListComboBox): one item per entry, top
// first, with the project's name as text and its id as the item's data. The list only
// mirrors the queue; nothing is queued or removed through it.

#include "queue/ProcessingQueue.h"

class QComboBox;

void BindQueueToComboBox(folio::ProcessingQueue& queue, QComboBox* list);
