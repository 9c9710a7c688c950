#include "interfaces/QZCoreUI/QZMenuItem.h"

QZMenuItem::QZMenuItem(std::string title, std::optional<std::string> systemImageName,
                       ActionHandler actionHandler)
    : appkit::MenuItem(std::move(title)) {
    setImageName(std::move(systemImageName));
    setActionHandler(std::move(actionHandler));
}

void QZMenuItem::setActionHandler(ActionHandler handler) {
    _handler = std::move(handler);
    if (!_handler) {
        setAction(kActionName, {});
        return;
    }
    setAction(kActionName, [](appkit::MenuItem& sender) {
        auto& item = static_cast<QZMenuItem&>(sender);
        // A copy, so a handler that replaces itself finishes safely.
        auto handler = item._handler;
        if (handler) {
            handler(item);
        }
    });
}
