/*
 * Keeps the button's help text and the shared tooltip manager in step as the text changes and the
 * pointer comes and goes.
 */
#include "interfaces/Hushmark/HMTooltipButton.h"

#include "interfaces/Hushmark/HMTooltipManager.h"

void HMTooltipButton::setUserTooltip(std::string tooltip) {
    _userTooltip = std::move(tooltip);
    setToolTip(_userTooltip);
    auto manager = HMTooltipManager::shared();
    if (manager->isShowing() && manager->anchorView().get() == this) {
        if (_userTooltip.empty()) {
            manager->hide();
        } else {
            manager->show(_userTooltip, *this);
        }
    }
}

void HMTooltipButton::mouseEntered() {
    if (!_userTooltip.empty() && !isHidden() && alphaValue() > 0) {
        HMTooltipManager::shared()->show(_userTooltip, *this);
    }
}

// By now another button may have shown its own tooltip; the anchor check keeps this exit from
// hiding it.
void HMTooltipButton::mouseExited() {
    auto manager = HMTooltipManager::shared();
    if (manager->anchorView().get() == this) {
        manager->hide();
    }
}
