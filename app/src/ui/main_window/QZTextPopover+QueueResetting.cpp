#include "app/src/ui/main_window/QZTextPopover+QueueResetting.h"

#include "interfaces/QZCore/HelpBookManager.h"
#include "interfaces/QZCore/Localized.h"

std::shared_ptr<QZTextPopover> showQueueResettingPopover(const std::shared_ptr<appkit::View>& from) {
    auto popover =
        QZTextPopover::make(Localized("Kestro is loading links previously added to the queue. Please "
                                      "wait for it to finish processing the queue or reset the queue "
                                      "manually."),
                            from, std::nullopt, appkit::RectEdge::minY);
    popover->setActions({{Localized("Reset Queue..."),
                          [] { (void)HelpBookManager::shared()->openPage("reporting", "html"); }}});
    popover->show();
    return popover;
}
