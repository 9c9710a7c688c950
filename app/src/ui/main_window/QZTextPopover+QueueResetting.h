#pragma once
// QZTextPopover.showQueueResettingPopover(from:): the popover of the main
// window's loading indicator. It says why the queue is not there yet and
// offers the help page on resetting it; it hangs below `from`.
#include "interfaces/QZCoreUI/QZTextPopover.h"

#include <memory>

namespace appkit {
class View;
}

std::shared_ptr<QZTextPopover> showQueueResettingPopover(const std::shared_ptr<appkit::View>& from);
