/*
 * Holds the single current tooltip as a text and an anchor, which show() and hide() change
 * together.
 */
#include "interfaces/Hushmark/HMTooltipManager.h"

#include "platform/appkit/View.h"

namespace {

std::shared_ptr<HMTooltipManager>& sharedSlot() {
    static std::shared_ptr<HMTooltipManager> slot;
    return slot;
}

} // namespace

std::shared_ptr<HMTooltipManager> HMTooltipManager::shared() {
    auto& slot = sharedSlot();
    if (!slot) {
        slot = std::make_shared<HMTooltipManager>();
    }
    return slot;
}

void HMTooltipManager::resetSharedForTesting() {
    sharedSlot().reset();
}

void HMTooltipManager::show(const std::string& text, appkit::View& from) {
    _text = text;
    // The weak reference does not keep the view alive; once it is gone, anchorView() gives null
    // while isShowing() stays true.
    _anchor = from.weak_from_this();
}

void HMTooltipManager::hide() {
    _text.reset();
    _anchor.reset();
}
