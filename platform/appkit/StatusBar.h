#pragma once
// The system menu bar's status items. The status bar hands out items and
// takes them back; an item shows one view, which it places in a small
// status-bar window of its own, so the view is in a window exactly while an
// item shows it. Headless: the windows are never ordered in; the item's
// length and view are kept so they can be checked.
#include "platform/appkit/Geometry.h"

#include <memory>
#include <vector>

namespace appkit {

class StatusBar;
class View;
class Window;

// The platform's length constants.
inline constexpr double variableStatusItemLength = -1;
inline constexpr double squareStatusItemLength = -2;

class StatusItem : public std::enable_shared_from_this<StatusItem> {
public:
    ~StatusItem();
    StatusItem(const StatusItem&) = delete;
    StatusItem& operator=(const StatusItem&) = delete;

    // The length asked for (square or variable constants, or points).
    [[nodiscard]] double length() const { return _length; }
    void setLength(double length);
    // The width the item takes in the bar: the thickness for a square item,
    // the view's width for a variable one, else the length.
    [[nodiscard]] double effectiveLength() const;

    // The item's view; it moves into the item's window.
    [[nodiscard]] const std::shared_ptr<View>& view() const { return _view; }
    void setView(std::shared_ptr<View> view);
    // The window the view lives in.
    [[nodiscard]] Window* window() const { return _window.get(); }
    [[nodiscard]] bool isVisible() const { return _visible; }
    void setVisible(bool visible) { _visible = visible; }
    // The bar that made it; null once it was removed.
    [[nodiscard]] StatusBar* statusBar() const { return _bar; }

private:
    friend class StatusBar;
    StatusItem(StatusBar& bar, double length);
    void _detach();

    StatusBar* _bar;
    double _length;
    std::shared_ptr<View> _view;
    std::shared_ptr<Window> _window;
    bool _visible = true;
};

class StatusBar {
public:
    // The system status bar, made on first use.
    static StatusBar& system();
    // Removes every item of the system bar (tests).
    static void resetSystemForTesting();

    // The bar's height (the display's status-bar thickness).
    [[nodiscard]] double thickness() const;
    // A new item, shown at once; the bar keeps it until it is removed.
    std::shared_ptr<StatusItem> statusItem(double length);
    // Takes the item out of the bar; its view leaves the item's window.
    void removeStatusItem(const std::shared_ptr<StatusItem>& item);
    // The items shown, oldest first.
    [[nodiscard]] const std::vector<std::shared_ptr<StatusItem>>& items() const { return _items; }

    StatusBar() = default;
    StatusBar(const StatusBar&) = delete;
    StatusBar& operator=(const StatusBar&) = delete;
    ~StatusBar();

private:
    std::vector<std::shared_ptr<StatusItem>> _items;
};

} // namespace appkit
