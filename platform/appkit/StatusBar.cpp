/*
 * Hands out status items and keeps each one's view inside that item's own borderless window. The
 * bar and its callers share ownership of an item, so removal or the bar's end calls _detach(),
 * which takes the view out and clears the pointer back to the bar. The thickness comes from the
 * display, so the application must exist before an item is made.
 */
#include "platform/appkit/StatusBar.h"

#include "platform/appkit/Application.h"
#include "platform/appkit/Display.h"
#include "platform/appkit/View.h"
#include "platform/appkit/Window.h"

#include <algorithm>

namespace appkit {

namespace {

// Returns the pointer by reference so that system() can fill it in.
StatusBar*& systemBar() {
    static StatusBar* bar = nullptr;
    return bar;
}

} // namespace

// ---- status item -----------------------------------------------------------

StatusItem::StatusItem(StatusBar& bar, double length) : _bar(&bar), _length(length) {
    double thickness = bar.thickness();
    _window = std::make_shared<Window>(Rect{0, 0, thickness, thickness}, WindowStyle::borderless);
    _window->setLevel(WindowLevel::statusBar);
    _window->setExcludedFromWindowsMenu(true);
}

StatusItem::~StatusItem() {
    _detach();
}

void StatusItem::setLength(double length) {
    _length = length;
    if (_window) {
        Rect frame = _window->frame();
        _window->setFrame({frame.origin, {effectiveLength(), frame.size.height}});
    }
    // The item sizes its view to its length (a variable item follows the view).
    if (_view && _length != variableStatusItemLength) {
        _view->setFrameSize({effectiveLength(), _view->frame().height()});
    }
    if (auto app = Application::shared()) {
        app->display().setNeedsRedraw(nullptr);
    }
}

// For a bar 22 thick, a length of 24 gives 24, the square constant gives 22, and the variable
// constant gives the view's width, or 0 without a view.
double StatusItem::effectiveLength() const {
    if (_length == squareStatusItemLength) {
        return _bar ? _bar->thickness() : StatusBar::system().thickness();
    }
    if (_length == variableStatusItemLength) {
        return _view ? _view->frame().width() : 0;
    }
    return _length;
}

void StatusItem::setView(std::shared_ptr<View> view) {
    if (_view == view) {
        return;
    }
    // A view that has since moved elsewhere is left where it is.
    if (_view && _view->superview() == _window->contentView()) {
        _view->removeFromSuperview();
    }
    _view = std::move(view);
    if (_view && _window) {
        _window->contentView()->addSubview(_view);
    }
}

void StatusItem::_detach() {
    if (_view && _window && _view->superview() == _window->contentView()) {
        _view->removeFromSuperview();
    }
    _bar = nullptr;
}

// ---- status bar ------------------------------------------------------------

StatusBar& StatusBar::system() {
    auto& bar = systemBar();
    if (!bar) {
        bar = new StatusBar; // lives for the process, as the platform's does
    }
    return *bar;
}

void StatusBar::resetSystemForTesting() {
    auto& bar = systemBar();
    if (!bar) {
        return;
    }
    // A copy, because removeStatusItem() erases from the bar's own list.
    auto items = bar->_items;
    for (auto& item : items) {
        bar->removeStatusItem(item);
    }
}

StatusBar::~StatusBar() {
    // Callers may still hold items, whose _bar would otherwise dangle.
    for (auto& item : _items) {
        item->_detach();
    }
}

double StatusBar::thickness() const {
    return Application::shared()->display().statusBarThickness();
}

std::shared_ptr<StatusItem> StatusBar::statusItem(double length) {
    // The constructor is private, so make_shared cannot reach it.
    auto item = std::shared_ptr<StatusItem>(new StatusItem(*this, length));
    _items.push_back(item);
    Application::shared()->display().setNeedsRedraw(nullptr);
    return item;
}

void StatusBar::removeStatusItem(const std::shared_ptr<StatusItem>& item) {
    // `item` may refer to an element of _items itself, so it is not used after the erase.
    auto it = std::find(_items.begin(), _items.end(), item);
    if (it == _items.end()) {
        return;
    }
    auto kept = *it; // alive while its view leaves
    _items.erase(it);
    kept->_detach();
    Application::shared()->display().setNeedsRedraw(nullptr);
}

} // namespace appkit
