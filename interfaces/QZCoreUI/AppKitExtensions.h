#pragma once
// The kit's helpers on the platform's types (the platform's extensions),
// as free functions: alert buttons and text-field alerts, the Option key,
// localisation of interface texts, menu items with a symbol image, colours,
// appearances, check-box states, geometry and the menu-bar item's width.
#include "platform/appkit/Alert.h"
#include "platform/appkit/Color.h"
#include "platform/appkit/ControlStateValue.h"
#include "platform/appkit/Geometry.h"
#include "platform/appkit/MenuItem.h"
#include "platform/foundation/Bundle.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace appkit {
class Button;
class Menu;
class View;
class Window;
} // namespace appkit

// NSAlert.addOKButton() / addCancelButton(): the localised "OK" and "Cancel".
// Buttons answer 1000, 1001, ... in the order added.
std::shared_ptr<appkit::Button> addOKButton(appkit::Alert& alert);
std::shared_ptr<appkit::Button> addCancelButton(appkit::Alert& alert);

// NSAlert.runModal(withTextField:secure:): runs the alert with a one-line
// text field holding `text`; the typed text when the first button answered,
// none otherwise.
[[nodiscard]] std::optional<std::string>
runModalWithTextField(appkit::Alert& alert, const std::string& text = {}, bool secure = false);
// NSAlert.beginSheetModal(withTextField:isSecure:forWindow:completionHandler:):
// the same as a sheet on `window`; the completion gets the typed text when
// the first button answered, none otherwise.
void beginSheetModalWithTextField(const std::shared_ptr<appkit::Alert>& alert, const std::string& text,
                                  bool isSecure, appkit::Window& window,
                                  std::function<void(std::optional<std::string> text)> completionHandler);

// NSEvent.isOptionKeyDown: the Option key is held now.
[[nodiscard]] bool isOptionKeyDown();

// localize(from:): replaces interface texts by their translations from the
// bundle. The only language is English and every text is its own key, so
// the texts stay as they are.
void localize(appkit::View& view, const foundation::Bundle& bundle);
void localize(appkit::Window& window, const foundation::Bundle& bundle);
void localize(appkit::Menu& menu, const foundation::Bundle& bundle);

// NSMenuItem(title:target:action:systemImageName:).
[[nodiscard]] std::shared_ptr<appkit::MenuItem> makeMenuItem(std::string title, std::weak_ptr<void> target,
                                                             std::string actionName,
                                                             appkit::MenuItem::Action action,
                                                             std::optional<std::string> systemImageName);

// NSColor.darker(by:): each component moved towards 0 by the fraction;
// NSColor.lighterColor(by:): towards 1. Alpha stays; the result is a plain colour.
[[nodiscard]] appkit::Color darker(const appkit::Color& color, double by);
[[nodiscard]] appkit::Color lighterColor(const appkit::Color& color, double by);

// NSAppearance.isDark: a named appearance of the dark family.
[[nodiscard]] bool isDark(const std::optional<std::string>& appearanceName);

// NSControl.StateValue.isOn.
[[nodiscard]] constexpr bool isOn(appkit::ControlStateValue state) {
    return state == appkit::ControlStateValue::on;
}

// CGRect.centeringRectInSelf(_:): a rectangle of `size` centred in `rect`.
[[nodiscard]] appkit::Rect centeringRect(appkit::Rect rect, appkit::Size size);

// NSView.screenCoordinates: the view's bounds on the screen (null window: window coordinates).
[[nodiscard]] appkit::Rect screenCoordinates(const appkit::View& view);

// NSView.addConstraints(pinningViewOnAllSides:leftPadding:rightPadding:topPadding:bottomPadding:):
// adds `subview` to `superview` (when it is elsewhere) and fills the
// superview's bounds less the paddings. There is no layout engine: the frame
// is set now, and again whenever the caller calls this after a resize.
void pinViewOnAllSides(appkit::View& superview, const std::shared_ptr<appkit::View>& subview,
                       double leftPadding = 0, double rightPadding = 0, double topPadding = 0,
                       double bottomPadding = 0);

// NSStatusItem.animate(to:): the menu-bar item's length goes to `length`
// (at once: nothing animates here). Works with any item that has setLength().
template <class StatusItem> void animate(StatusItem& statusItem, double length) {
    statusItem.setLength(length);
}
