/*
 * Keeps a tree of views linked in both directions and passes drawing, hit testing and window
 * changes through it. Adding and removing update the subview list, the raw superview pointer and
 * the responder chain together, with will-move hooks before the change and did-move hooks after
 * it. The window pointer sits on the root alone, so a view finds its window by climbing, as do
 * appearance lookup and coordinate conversion. Drawing goes through the subview list from first to
 * last, hit testing from last to first, so the view painted on top gets the hit.
 */
#include "platform/appkit/View.h"

#include "platform/appkit/Application.h"
#include "platform/appkit/Display.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/Menu.h"
#include "platform/appkit/Window.h"

#include <algorithm>

namespace appkit {

// Subviews may be held elsewhere and outlive this view, so their raw links to it are cleared. A
// responder link that points somewhere else, such as to a view controller, is left alone.
View::~View() {
    for (auto& subview : _subviews) {
        if (subview->_superview == this) {
            subview->_superview = nullptr;
            if (subview->nextResponder() == this) {
                subview->setNextResponder(nullptr);
            }
        }
    }
}

void View::setFrame(Rect frame) {
    if (frame == _frame) {
        return;
    }
    _frame = frame;
    setNeedsDisplay(true);
}

void View::addSubview(std::shared_ptr<View> view) {
    if (!view || view.get() == this) {
        return;
    }
    if (view->_superview == this) {
        // Moves it to the top, as adding it again does on the platform.
        auto it = std::find(_subviews.begin(), _subviews.end(), view);
        // The parameter holds its own reference, so erasing the one in the list cannot destroy the
        // view.
        _subviews.erase(it);
        _subviews.push_back(std::move(view));
        return;
    }
    // The order matters: both windows are read first, the will-move hook runs while the view is
    // still in its old tree, and only then are the links changed.
    Window* newWindow = window();
    Window* oldWindow = view->window();
    if (newWindow != oldWindow) {
        view->notifyWillMove(newWindow);
    }
    if (view->_superview) {
        auto& siblings = view->_superview->_subviews;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), view), siblings.end());
        if (view->nextResponder() == view->_superview) {
            view->setNextResponder(nullptr);
        }
    }
    view->_superview = this;
    // A view that already has a next responder, such as its controller, keeps it.
    if (!view->nextResponder()) {
        view->setNextResponder(this);
    }
    View* raw = view.get();
    _subviews.push_back(std::move(view));
    if (newWindow != oldWindow) {
        raw->notifyDidMove();
    }
    setNeedsDisplay(true);
}

void View::removeFromSuperview() {
    View* parent = _superview;
    if (!parent) {
        return;
    }
    // Keeps this view alive while it leaves, even when the superview held the
    // last reference.
    auto self = shared_from_this();
    // Read before unlinking, because window() climbs through _superview and would find nothing
    // afterwards.
    Window* oldWindow = window();
    if (oldWindow) {
        notifyWillMove(nullptr);
    }
    auto& siblings = parent->_subviews;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
    _superview = nullptr;
    if (nextResponder() == parent) {
        setNextResponder(nullptr);
    }
    if (oldWindow) {
        notifyDidMove();
    }
    parent->setNeedsDisplay(true);
}

void View::removeAllSubviews() {
    // removeFromSuperview() erases from _subviews, so the loop runs over a copy.
    auto copy = _subviews;
    for (auto& subview : copy) {
        subview->removeFromSuperview();
    }
}

bool View::isDescendant(const View& of) const {
    for (const View* v = this; v; v = v->_superview) {
        if (v == &of) {
            return true;
        }
    }
    return false;
}

Window* View::window() const {
    const View* v = this;
    while (v->_superview) {
        v = v->_superview;
    }
    return v->_rootWindow;
}

View* View::viewWithIdentifier(const std::string& identifier) {
    if (_identifier == identifier) {
        return this;
    }
    for (auto& subview : _subviews) {
        if (View* found = subview->viewWithIdentifier(identifier)) {
            return found;
        }
    }
    return nullptr;
}

void View::viewWillMoveToWindow(Window*) {}
void View::viewDidMoveToWindow() {}

void View::setRootWindow(Window* window) {
    if (window == _rootWindow) {
        return;
    }
    notifyWillMove(window);
    _rootWindow = window;
    notifyDidMove();
}

void View::notifyWillMove(Window* newWindow) {
    // The window holds its first responder by raw pointer, so it is dropped here, without asking
    // it to resign. This needs window() to still find the old window, hence the call before
    // unlinking.
    if (Window* old = window(); old && old != newWindow && old->_firstResponder == this) {
        old->_firstResponder = nullptr;
    }
    viewWillMoveToWindow(newWindow);
    // Hooks may add or remove subviews; the copy keeps the iteration valid and the views alive.
    auto copy = _subviews;
    for (auto& subview : copy) {
        subview->notifyWillMove(newWindow);
    }
}

void View::notifyDidMove() {
    viewDidMoveToWindow();
    auto copy = _subviews;
    for (auto& subview : copy) {
        subview->notifyDidMove();
    }
}

void View::setHidden(bool hidden) {
    if (hidden == _hidden) {
        return;
    }
    _hidden = hidden;
    setNeedsDisplay(true);
}

bool View::isHiddenOrHasHiddenAncestor() const {
    for (const View* v = this; v; v = v->_superview) {
        if (v->_hidden) {
            return true;
        }
    }
    return false;
}

void View::setAlphaValue(double alpha) {
    _alpha = std::clamp(alpha, 0.0, 1.0);
    setNeedsDisplay(true);
}

std::optional<std::string> View::effectiveAppearanceName() const {
    for (const View* v = this; v; v = v->_superview) {
        if (v->_appearanceName) {
            return v->_appearanceName;
        }
    }
    if (Window* w = window()) {
        if (w->appearanceName()) {
            return w->appearanceName();
        }
    }
    return Application::shared()->appearanceName();
}

void View::draw(GraphicsContext&, Rect) {}

// A hidden view is skipped with its whole subtree. Offsets add up on the way down: a child at (5,
// 5) in a parent at (10, 20) draws at (15, 25).
void View::display(GraphicsContext& context) {
    if (_hidden) {
        return;
    }
    context.saveGState();
    context.translate(_frame.origin.x, _frame.origin.y);
    context.setAlpha(_alpha);
    draw(context, bounds());
    auto copy = _subviews;
    for (auto& subview : copy) {
        subview->display(context);
    }
    context.restoreGState();
    _needsDisplay = false;
}

void View::setNeedsDisplay(bool needs) {
    _needsDisplay = needs;
    if (!needs) {
        return;
    }
    if (Window* w = window()) {
        Application::shared()->display().setNeedsRedraw(w);
    }
}

View* View::hitTest(Point point) {
    if (_hidden || !_frame.contains(point)) {
        return nullptr;
    }
    Point local{point.x - _frame.origin.x, point.y - _frame.origin.y};
    // Children are tried topmost first in this view's coordinates: (30, 40) with a frame origin of
    // (10, 10) becomes (20, 30). A child's part outside this frame cannot be hit, as the test
    // above fails first.
    for (auto it = _subviews.rbegin(); it != _subviews.rend(); ++it) {
        if (View* hit = (*it)->hitTest(local)) {
            return hit;
        }
    }
    return this;
}

Point View::originInWindow() const {
    Point p;
    for (const View* v = this; v; v = v->_superview) {
        p.x += v->_frame.origin.x;
        p.y += v->_frame.origin.y;
    }
    return p;
}

// Goes through window coordinates: (5, 5) in a view at (100, 50) is (105, 55) in the window, and
// (85, 45) in a view at (20, 10).
Point View::convertFromView(Point point, const View* other) const {
    Point inWindow = point;
    if (other) {
        Point o = other->originInWindow();
        inWindow = {point.x + o.x, point.y + o.y};
    }
    Point mine = originInWindow();
    return {inWindow.x - mine.x, inWindow.y - mine.y};
}

Point View::convertToView(Point point, const View* other) const {
    Point mine = originInWindow();
    Point inWindow{point.x + mine.x, point.y + mine.y};
    if (!other) {
        return inWindow;
    }
    Point o = other->originInWindow();
    return {inWindow.x - o.x, inWindow.y - o.y};
}

Rect View::convertFromView(Rect rect, const View* other) const {
    return {convertFromView(rect.origin, other), rect.size};
}

Rect View::convertToView(Rect rect, const View* other) const {
    return {convertToView(rect.origin, other), rect.size};
}

std::shared_ptr<Menu> View::menuForEvent(const Event&) {
    return _menu;
}

DragOperation View::draggingEntered(DraggingInfo&) {
    return DragOperation::none;
}
// Overriding draggingEntered() alone also answers updates.
DragOperation View::draggingUpdated(DraggingInfo& info) {
    return draggingEntered(info);
}
void View::draggingExited(DraggingInfo&) {}
bool View::performDragOperation(DraggingInfo&) {
    return false;
}

} // namespace appkit
