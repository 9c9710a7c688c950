#pragma once
// A button with a hover tooltip of the kit's own (userTooltip), shown by the
// tooltip manager while the pointer is over the button. Setting it also sets
// the platform's tool tip, so either way of showing help reads the same text.
#include "platform/appkit/Button.h"

#include <memory>
#include <string>

class HMTooltipButton : public appkit::Button {
public:
    HMTooltipButton() = default;
    explicit HMTooltipButton(std::string title) : appkit::Button(std::move(title)) {}
    [[nodiscard]] static std::shared_ptr<HMTooltipButton> make(std::string title = {}) {
        return std::make_shared<HMTooltipButton>(std::move(title));
    }

    [[nodiscard]] const std::string& userTooltip() const { return _userTooltip; }
    void setUserTooltip(std::string tooltip);

    // Hover: the pointer entered or left the button.
    void mouseEntered();
    void mouseExited();

private:
    std::string _userTooltip;
};
