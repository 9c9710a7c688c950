#pragma once
// A menu item that runs its own block: QZMenuItem(title:systemImageName:andActionHandler:).
// Its action name is kActionName, so menus validate it like any other item
// (it is enabled while it has a handler).
#include "platform/appkit/MenuItem.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QZMenuItem : public appkit::MenuItem {
public:
    using ActionHandler = std::function<void(QZMenuItem& sender)>;
    static constexpr const char* kActionName = "qzPerformActionHandler:";

    QZMenuItem(std::string title, std::optional<std::string> systemImageName, ActionHandler actionHandler);
    [[nodiscard]] static std::shared_ptr<QZMenuItem>
    make(std::string title, std::optional<std::string> systemImageName, ActionHandler actionHandler) {
        return std::make_shared<QZMenuItem>(std::move(title), std::move(systemImageName),
                                            std::move(actionHandler));
    }

    [[nodiscard]] const ActionHandler& actionHandler() const { return _handler; }
    void setActionHandler(ActionHandler handler);

private:
    ActionHandler _handler;
};
