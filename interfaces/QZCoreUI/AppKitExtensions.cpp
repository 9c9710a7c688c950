#include "interfaces/QZCoreUI/AppKitExtensions.h"

#include "interfaces/QZCore/Localized.h"

#include "platform/appkit/Button.h"
#include "platform/appkit/Event.h"
#include "platform/appkit/Menu.h"
#include "platform/appkit/TextField.h"
#include "platform/appkit/View.h"
#include "platform/appkit/Window.h"

#include <algorithm>

std::shared_ptr<appkit::Button> addOKButton(appkit::Alert& alert) {
    return alert.addButton(Localized("OK"));
}

std::shared_ptr<appkit::Button> addCancelButton(appkit::Alert& alert) {
    return alert.addButton(Localized("Cancel"));
}

std::optional<std::string> runModalWithTextField(appkit::Alert& alert, const std::string& text, bool secure) {
    auto field = alert.addTextField(text, secure);
    auto response = alert.runModal();
    if (response != appkit::alertFirstButtonReturn) {
        return std::nullopt;
    }
    return field->stringValue();
}

void beginSheetModalWithTextField(const std::shared_ptr<appkit::Alert>& alert, const std::string& text,
                                  bool isSecure, appkit::Window& window,
                                  std::function<void(std::optional<std::string> text)> completionHandler) {
    auto field = alert->addTextField(text, isSecure);
    alert->beginSheetModal(
        window, [field, completionHandler = std::move(completionHandler)](appkit::ModalResponse response) {
            if (!completionHandler) {
                return;
            }
            if (response != appkit::alertFirstButtonReturn) {
                completionHandler(std::nullopt);
                return;
            }
            completionHandler(field->stringValue());
        });
}

bool isOptionKeyDown() {
    return appkit::Event::isOptionKeyDown();
}

void localize(appkit::View&, const foundation::Bundle&) {}
void localize(appkit::Window&, const foundation::Bundle&) {}
void localize(appkit::Menu&, const foundation::Bundle&) {}

std::shared_ptr<appkit::MenuItem> makeMenuItem(std::string title, std::weak_ptr<void> target,
                                               std::string actionName, appkit::MenuItem::Action action,
                                               std::optional<std::string> systemImageName) {
    auto item = appkit::MenuItem::make(std::move(title), std::move(actionName), std::move(action));
    if (!target.expired()) {
        item->setTarget(std::move(target));
    }
    item->setImageName(std::move(systemImageName));
    return item;
}

namespace {

double clamp01(double value) {
    return std::clamp(value, 0.0, 1.0);
}

} // namespace

appkit::Color darker(const appkit::Color& color, double by) {
    double keep = 1 - clamp01(by);
    return {color.red() * keep, color.green() * keep, color.blue() * keep, color.alpha()};
}

appkit::Color lighterColor(const appkit::Color& color, double by) {
    double f = clamp01(by);
    auto towardsWhite = [f](double c) { return c + (1 - c) * f; };
    return {towardsWhite(color.red()), towardsWhite(color.green()), towardsWhite(color.blue()),
            color.alpha()};
}

bool isDark(const std::optional<std::string>& appearanceName) {
    return appearanceName && appearanceName->find("Dark") != std::string::npos;
}

appkit::Rect centeringRect(appkit::Rect rect, appkit::Size size) {
    return {rect.midX() - size.width / 2, rect.midY() - size.height / 2, size.width, size.height};
}

appkit::Rect screenCoordinates(const appkit::View& view) {
    appkit::Rect inWindow = view.convertToView(view.bounds(), nullptr);
    if (auto* window = view.window()) {
        appkit::Rect content = window->contentRect();
        return inWindow.offsetBy(content.minX(), content.minY());
    }
    return inWindow;
}

void pinViewOnAllSides(appkit::View& superview, const std::shared_ptr<appkit::View>& subview,
                       double leftPadding, double rightPadding, double topPadding, double bottomPadding) {
    if (!subview) {
        return;
    }
    if (subview->superview() != &superview) {
        superview.addSubview(subview);
    }
    appkit::Rect bounds = superview.bounds();
    subview->setFrame({leftPadding, bottomPadding, std::max(0.0, bounds.width() - leftPadding - rightPadding),
                       std::max(0.0, bounds.height() - topPadding - bottomPadding)});
}
