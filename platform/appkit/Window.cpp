/*
 * Runs a window as a root frame view with a content view inside it, and ties it to the
 * application's window order, key and main state and redraws. Mouse, pressure and scroll events go
 * to the view under the pointer, the rest to the first responder or the window itself. Showing and
 * hiding pass through orderFront() and orderOut(), which wrap the application's bookkeeping in the
 * content controller's appear and disappear hooks. Sheets are held by their parent window in a
 * list, with a raw link back that is cleared when the sheet ends or the parent is destroyed.
 */
#include "platform/appkit/Window.h"

#include "platform/appkit/Application.h"
#include "platform/appkit/Display.h"
#include "platform/appkit/ModalPresenter.h"
#include "platform/appkit/Toolbar.h"
#include "platform/appkit/View.h"
#include "platform/appkit/ViewController.h"
#include "platform/appkit/WindowRegistry.h"

#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

namespace appkit {

namespace {

// Height the bar takes from the content: zero for a full-size content view, which reaches under
// the bar.
double titleBarHeight(WindowStyle style) {
    if (!contains(style, WindowStyle::titled) || contains(style, WindowStyle::fullSizeContentView)) {
        return 0;
    }
    return Window::kTitleBarHeight;
}

} // namespace

Window::Window(Rect contentRect, WindowStyle style) : _style(style) {
    double bar = contains(style, WindowStyle::titled) ? kTitleBarHeight : 0;
    _frame = {contentRect.origin, {contentRect.size.width, contentRect.size.height + bar}};
    _frameView = std::make_shared<View>(Rect({0, 0}, _frame.size));
    // The root pointer goes in before the content view is added, so that view's move hooks see
    // this window.
    _frameView->setRootWindow(this);
    _frameView->setNextResponder(this);
    setContentView(std::make_shared<View>());
    windowRegistry().push_back(this);
}

Window::~Window() {
    for (auto& sheet : _sheets) {
        sheet.window->_sheetParent = nullptr;
    }
    auto& all = windowRegistry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    if (Application* app = Application::existing()) {
        app->forgetWindow(*this);
    }
    // Views may outlive the window; this clears the root pointer that window() returns for the
    // whole tree.
    _frameView->setRootWindow(nullptr);
}

void Window::setToolbar(std::shared_ptr<Toolbar> toolbar) {
    _toolbar = std::move(toolbar);
    if (_toolbar) {
        _toolbar->reloadItems();
    }
    notifyDisplay();
}

void Window::setTitle(std::string title) {
    _title = std::move(title);
    notifyDisplay();
}

void Window::setFrame(Rect frame, bool) {
    // Compared before _frame is overwritten, so that the delegate hears only of what changed.
    bool resized = frame.size != _frame.size;
    bool moved = frame.origin != _frame.origin;
    _frame = frame;
    _frameView->setFrame(Rect({0, 0}, frame.size));
    if (_contentView) {
        double bar = titleBarHeight(_style);
        // A window shorter than its bar gives a content height of 0, not a negative one.
        _contentView->setFrame({0, 0, frame.size.width, std::max(0.0, frame.size.height - bar)});
    }
    auto d = delegate();
    if (d && resized) {
        d->windowDidResize(*this);
    }
    if (d && moved) {
        d->windowDidMove(*this);
    }
    notifyDisplay();
}

Rect Window::contentRect() const {
    double bar = titleBarHeight(_style);
    return {_frame.origin.x, _frame.origin.y, _frame.size.width, std::max(0.0, _frame.size.height - bar)};
}

void Window::setContentSize(Size size) {
    double bar = titleBarHeight(_style);
    setFrame({_frame.origin, {size.width, size.height + bar}});
}

void Window::center() {
    Rect screen = Application::shared()->display().mainScreenFrame();
    setFrame({screen.midX() - _frame.size.width / 2, screen.midY() - _frame.size.height / 2,
              _frame.size.width, _frame.size.height});
}

void Window::setContentView(std::shared_ptr<View> view) {
    if (view == _contentView) {
        return;
    }
    if (_contentView) {
        if (_contentView->nextResponder() == this) {
            _contentView->setNextResponder(nullptr);
        }
        _contentView->removeFromSuperview();
    }
    _contentView = std::move(view);
    if (_contentView) {
        double bar = titleBarHeight(_style);
        _contentView->setFrame({0, 0, _frame.size.width, std::max(0.0, _frame.size.height - bar)});
        // Linked before addSubview(), which would otherwise make the frame view the next
        // responder.
        if (!_contentView->nextResponder()) {
            _contentView->setNextResponder(this);
        }
        _frameView->addSubview(_contentView);
        // A view moved from another superview that was its next responder gets relinked to the
        // frame view by addSubview(); this points it at the window.
        if (_contentView->nextResponder() == _frameView.get()) {
            _contentView->setNextResponder(this);
        }
    }
    notifyDisplay();
}

void Window::setContentViewController(std::shared_ptr<ViewController> controller) {
    if (controller == _contentViewController) {
        return;
    }
    if (_contentViewController) {
        _contentViewController->setNextResponder(nullptr);
    }
    _contentViewController = std::move(controller);
    if (!_contentViewController) {
        setContentView(std::make_shared<View>());
        return;
    }
    std::shared_ptr<View> view = _contentViewController->view();
    Size size = view->frame().size;
    // An empty view leaves the window's size as it is; otherwise the window takes the view's size
    // before setContentView() fits the view to the window.
    if (size.width > 0 && size.height > 0) {
        setContentSize(size);
    }
    setContentView(view);
    // Makes the responder chain run from the view to its controller and then to the window.
    view->setNextResponder(_contentViewController.get());
    _contentViewController->setNextResponder(this);
}

void Window::orderFront() {
    auto app = Application::shared();
    // The appear hooks run only when the window was hidden, not when a visible one is raised.
    bool appearing = !_visible;
    if (appearing && _contentViewController) {
        _contentViewController->viewWillAppear();
    }
    _visible = true;
    _miniaturized = false;
    app->windowDidOrderIn(*this);
    if (appearing && _contentViewController) {
        _contentViewController->viewDidAppear();
    }
    notifyDisplay();
}

void Window::orderBack() {
    orderFront();
    auto app = Application::shared();
    auto& order = app->_order;
    order.erase(std::remove(order.begin(), order.end(), this), order.end());
    order.push_back(this);
}

void Window::orderOut() {
    if (!_visible) {
        return;
    }
    if (_contentViewController) {
        _contentViewController->viewWillDisappear();
    }
    _visible = false;
    Application::shared()->windowDidOrderOut(*this);
    if (_contentViewController) {
        _contentViewController->viewDidDisappear();
    }
    // notifyDisplay() does nothing once _visible is false, so the redraw is requested here with no
    // window.
    Application::shared()->display().setNeedsRedraw(nullptr);
}

void Window::makeKeyAndOrderFront() {
    orderFront();
    makeKeyWindow();
}

void Window::makeKeyWindow() {
    if (!canBecomeKeyWindow()) {
        return;
    }
    auto app = Application::shared();
    app->windowBecameKey(this);
    if (canBecomeMainWindow()) {
        app->windowBecameMain(this);
    }
}

void Window::makeMainWindow() {
    if (canBecomeMainWindow()) {
        Application::shared()->windowBecameMain(this);
    }
}

bool Window::isKeyWindow() const {
    return Application::shared()->keyWindow() == this;
}

bool Window::isMainWindow() const {
    return Application::shared()->mainWindow() == this;
}

bool Window::isFront() const {
    auto ordered = Application::shared()->orderedWindows();
    return !ordered.empty() && ordered.front() == this;
}

void Window::resignKey() {
    if (auto d = delegate()) {
        d->windowDidResignKey(*this);
    }
    foundation::NotificationCenter::defaultCenter().post(didResignKeyNotification, this);
}

void Window::resignMain() {
    if (auto d = delegate()) {
        d->windowDidResignMain(*this);
    }
}

void Window::performClose() {
    // Only this path asks the delegate for consent; close() goes ahead without it.
    if (auto d = delegate(); d && !d->windowShouldClose(*this)) {
        return;
    }
    close();
}

void Window::close() {
    // A delegate or observer may call close() again from its callback; that nested call does
    // nothing.
    if (_closing) {
        return;
    }
    _closing = true;
    // The close may drop the last reference elsewhere; stay alive to the end.
    auto self = weak_from_this().lock();
    // Each sheet ends with an abort response, so its completion still runs. endSheet() erases the
    // entry before calling out, so the loop advances.
    while (!_sheets.empty()) {
        endSheet(*_sheets.front().window, modalResponseAbort);
    }
    if (auto d = delegate()) {
        d->windowWillClose(*this);
    }
    foundation::NotificationCenter::defaultCenter().post(willCloseNotification, this);
    Application::shared()->windowWillClose(*this);
    orderOut();
    _closing = false;
}

// The old responder is asked first, and its refusal changes nothing. If the new one refuses, the
// old has already resigned, so none is left. The window itself is stored as null, which
// sendEvent() treats as the window.
bool Window::makeFirstResponder(Responder* responder) {
    if (responder == _firstResponder) {
        return true;
    }
    if (_firstResponder && !_firstResponder->resignFirstResponder()) {
        return false;
    }
    if (responder && responder != this && !responder->becomeFirstResponder()) {
        _firstResponder = nullptr;
        return false;
    }
    _firstResponder = responder == this ? nullptr : responder;
    return true;
}

void Window::sendEvent(const Event& event) {
    switch (event.type()) {
    case EventType::leftMouseDown:
    case EventType::leftMouseUp:
    case EventType::leftMouseDragged:
    case EventType::rightMouseDown:
    case EventType::rightMouseUp:
    case EventType::otherMouseDown:
    case EventType::otherMouseUp:
    case EventType::pressure:
    case EventType::scrollWheel: {
        // The frame view's origin is (0, 0), so window coordinates can be passed unchanged.
        View* hit = _frameView->hitTest(event.locationInWindow());
        if (!hit) {
            return;
        }
        // Focus moves before the press is dispatched, and the view gets the press even if the
        // current responder refuses to resign.
        if (event.type() == EventType::leftMouseDown && hit->acceptsFirstResponder()) {
            makeFirstResponder(hit);
        }
        hit->dispatch(event);
        return;
    }
    default:
        if (_firstResponder) {
            _firstResponder->dispatch(event);
        } else {
            dispatch(event);
        }
    }
}

void Window::performPaste() {
    if (_firstResponder) {
        _firstResponder->paste();
    } else {
        paste();
    }
}

Rect Window::defaultSheetRect() const {
    // A zero-height line under the title bar, with y measured from the bottom: a 500 high window
    // with a 20 high bar would give y = 480.
    double top =
        contains(_style, WindowStyle::titled) ? _frame.size.height - kTitleBarHeight : _frame.size.height;
    return {0, top, _frame.size.width, 0};
}

void Window::beginSheet(std::shared_ptr<Window> sheet, std::function<void(ModalResponse)> completion) {
    attachSheet(std::move(sheet), std::move(completion), true);
}

void Window::attachSheet(std::shared_ptr<Window> sheet, std::function<void(ModalResponse)> completion,
                         bool informPresenter) {
    // A null sheet, the window itself or a sheet that already has a parent is ignored, and its
    // completion is not called.
    if (!sheet || sheet.get() == this || sheet->_sheetParent) {
        return;
    }
    Rect rect = defaultSheetRect();
    auto d = delegate();
    if (d) {
        rect = d->windowWillPositionSheet(*this, *sheet, rect);
    }
    _lastSheetRect = rect;
    if (d) {
        d->windowWillBeginSheet(*this);
    }
    sheet->_sheetParent = this;
    sheet->_visible = true;
    // Taken before the move empties `sheet`; the object lives on in _sheets.
    Window& raw = *sheet;
    _sheets.push_back({std::move(sheet), std::move(completion), informPresenter});
    if (informPresenter) {
        Application::shared()->modalPresenter().windowSheetDidBegin(raw, *this);
    }
    notifyDisplay();
}

void Window::endSheet(Window& sheet, ModalResponse response) {
    auto it = std::find_if(_sheets.begin(), _sheets.end(),
                           [&](const AttachedSheet& s) { return s.window.get() == &sheet; });
    if (it == _sheets.end()) {
        return;
    }
    // Moving the record out keeps the sheet and its completion alive through the callbacks below.
    // With the entry gone first, a callback can begin or end sheets, and ending this one again
    // does nothing.
    AttachedSheet ended = std::move(*it);
    _sheets.erase(it);
    ended.window->_sheetParent = nullptr;
    ended.window->_visible = false;
    if (auto d = delegate()) {
        d->windowDidEndSheet(*this);
    }
    if (ended.informPresenter) {
        Application::shared()->modalPresenter().windowSheetDidEnd(*ended.window, *this, response);
    }
    notifyDisplay();
    if (ended.completion) {
        ended.completion(response);
    }
}

Window* Window::attachedSheet() const {
    return _sheets.empty() ? nullptr : _sheets.front().window.get();
}

std::vector<Window*> Window::sheets() const {
    std::vector<Window*> result;
    for (const auto& s : _sheets) {
        result.push_back(s.window.get());
    }
    return result;
}

void Window::notifyDisplay() const {
    if (_visible) {
        Application::shared()->display().setNeedsRedraw(this);
    }
}

} // namespace appkit
