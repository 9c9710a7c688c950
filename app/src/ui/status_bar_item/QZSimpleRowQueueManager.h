#pragma once
// The compact queue of the menu-bar popover: the queue controller base as it
// is, laid out in one column.
#include "app/src/ui/util/queue/QZQueueManagerBase.h"

class QZSimpleRowQueueManager final : public QZQueueManagerBase {
protected:
    friend class QZQueueManagerBase;
    QZSimpleRowQueueManager() = default;
};
