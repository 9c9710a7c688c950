/*
 * Runs the application's life cycle: launch, opened URLs, activation, modal runs and termination,
 * telling a weakly held delegate and the notification center at each stage. Windows report
 * ordering, focus and closing through the private window methods, which maintain a front-first
 * list and the key and main pointers. Modal runs form a stack of window and session pairs, so
 * stopping acts on the innermost run while closing a window aborts its own runs. Each quit passes
 * through terminate(), and reallyTerminate() is the single place that completes it.
 */
#include "platform/appkit/Application.h"

#include "platform/appkit/Alert.h"
#include "platform/appkit/Display.h"
#include "platform/appkit/Event.h"
#include "platform/appkit/Menu.h"
#include "platform/appkit/ModalPresenter.h"
#include "platform/appkit/Pasteboard.h"
#include "platform/appkit/ScriptedPresenter.h"
#include "platform/appkit/Window.h"
#include "platform/appkit/WindowRegistry.h"
#include "platform/appkit/Workspace.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>

namespace appkit {

namespace {

// Never destroyed, so windows that outlive static destruction order can still
// unregister safely.
std::shared_ptr<Application>& sharedSlot() {
    static auto* slot = new std::shared_ptr<Application>();
    return *slot;
}

void post(const char* name, const Application* app) {
    foundation::NotificationCenter::defaultCenter().post(name, app);
}

} // namespace

// Holds plain pointers and owns no window; it is never destroyed, like the slot above.
std::vector<Window*>& windowRegistry() {
    static auto* all = new std::vector<Window*>();
    return *all;
}

std::shared_ptr<Application> Application::shared() {
    auto& slot = sharedSlot();
    // After a reset the next call makes a new application, whereas existing() returns null until
    // then.
    if (!slot) {
        slot = std::make_shared<Application>();
    }
    return slot;
}

Application* Application::existing() {
    return sharedSlot().get();
}

void Application::resetSharedForTesting() {
    sharedSlot().reset();
    Event::setCurrentModifierFlags(EventModifierFlags::none);
    Pasteboard::resetAllForTesting();
    Workspace::resetForTesting();
}

Application::Application()
    : _presenter(std::make_shared<ScriptedPresenter>()), _display(std::make_shared<HeadlessDisplay>()) {}

Application::~Application() = default;

void Application::finishLaunching(const std::vector<foundation::URL>& urlsToOpen) {
    // A second call does nothing, even one made by the delegate in the middle of launching.
    if (_launched || _launching) {
        return;
    }
    _launching = true;
    // The strong reference keeps the delegate alive through the whole sequence. A delegate set
    // during launch does not receive the remaining launch callbacks, since this one was picked at
    // the start.
    auto d = delegate();
    post(willFinishLaunchingNotification, this);
    if (d) {
        d->applicationWillFinishLaunching(*this);
    }
    std::vector<foundation::URL> urls = std::move(_pendingURLs);
    _pendingURLs.clear();
    // URLs that arrived early come first: openURLs({A}) followed by finishLaunching({B}) delivers
    // A, B in one call.
    urls.insert(urls.end(), urlsToOpen.begin(), urlsToOpen.end());
    if (d && !urls.empty()) {
        d->application(*this, urls);
    }
    // Set before the did-finish callback, so openURLs() called from there delivers at once instead
    // of queueing.
    _launched = true;
    _launching = false;
    if (d) {
        d->applicationDidFinishLaunching(*this);
    }
    post(didFinishLaunchingNotification, this);
    if (_policy == ActivationPolicy::regular) {
        activate();
    }
    if (d && urls.empty() && d->applicationShouldOpenUntitledFile(*this)) {
        d->applicationOpenUntitledFile(*this);
    }
}

void Application::openURLs(const std::vector<foundation::URL>& urls) {
    if (urls.empty()) {
        return;
    }
    if (!_launched) {
        _pendingURLs.insert(_pendingURLs.end(), urls.begin(), urls.end());
        return;
    }
    if (auto d = delegate()) {
        d->application(*this, urls);
    }
}

void Application::reopen() {
    // Read before activate(), whose delegate callbacks could put windows on screen and change the
    // answer.
    bool hasVisibleWindows = !orderedWindows().empty();
    activate();
    auto d = delegate();
    if (d && d->applicationShouldHandleReopen(*this, hasVisibleWindows) && !hasVisibleWindows) {
        d->applicationOpenUntitledFile(*this);
    }
}

bool Application::setActivationPolicy(ActivationPolicy policy) {
    _policy = policy;
    _display->setNeedsRedraw(nullptr);
    return true;
}

void Application::activate(bool) {
    if (_active) {
        return;
    }
    auto d = delegate();
    if (d) {
        d->applicationWillBecomeActive(*this);
    }
    // The flag changes between the two callbacks: isActive() is still false in the first and true
    // in the second. Activating also ends hiding.
    _active = true;
    _hidden = false;
    if (d) {
        d->applicationDidBecomeActive(*this);
    }
    post(didBecomeActiveNotification, this);
}

void Application::deactivate() {
    if (!_active) {
        return;
    }
    auto d = delegate();
    if (d) {
        d->applicationWillResignActive(*this);
    }
    _active = false;
    if (d) {
        d->applicationDidResignActive(*this);
    }
    post(didResignActiveNotification, this);
}

void Application::hide() {
    // Deactivating first matters, because activate() returns early while active and would then not
    // clear _hidden.
    deactivate();
    _hidden = true;
}

void Application::unhide() {
    _hidden = false;
}

void Application::terminate() {
    // While an answer is pending, further requests are dropped, so the delegate is not asked
    // twice.
    if (_terminated || _terminationPending) {
        return;
    }
    // Without a delegate the application quits at once.
    TerminateReply reply = TerminateReply::terminateNow;
    if (auto d = delegate()) {
        reply = d->applicationShouldTerminate(*this);
    }
    switch (reply) {
    case TerminateReply::terminateNow:
        reallyTerminate();
        break;
    case TerminateReply::terminateLater:
        // Replies are ignored until this is set, so the delegate must answer after
        // applicationShouldTerminate has returned, not from inside it.
        _terminationPending = true;
        break;
    case TerminateReply::terminateCancel:
        break;
    }
}

void Application::terminateWithoutQuestions() {
    if (_terminated) {
        return;
    }
    // Also while a quit waits for an answer: this one does not wait.
    _terminationPending = false;
    // The earlier value is restored afterwards, so a nested call does not clear the flag for the
    // outer one. The flag covers only the terminate() call itself, and the delegate can still
    // cancel.
    const bool outer = _withoutQuestions;
    _withoutQuestions = true;
    terminate();
    _withoutQuestions = outer;
}

void Application::replyToApplicationShouldTerminate(bool shouldTerminate) {
    if (!_terminationPending) {
        return;
    }
    _terminationPending = false;
    if (shouldTerminate) {
        reallyTerminate();
    }
}

void Application::reallyTerminate() {
    if (_terminated) {
        return;
    }
    // The delegate and the notification's observers run while isTerminated() is still false; the
    // handler runs last, when it is true.
    if (auto d = delegate()) {
        d->applicationWillTerminate(*this);
    }
    post(willTerminateNotification, this);
    _terminated = true;
    if (_terminationHandler) {
        _terminationHandler();
    }
}

ModalResponse Application::runModal(Window& window) {
    // The presenter may be replaced during the run; keep this one alive.
    std::shared_ptr<ModalPresenter> presenter = _presenter;
    // The session lives in this stack frame and the modal stack holds only its address, so the
    // entry has to be removed before returning.
    ModalSession session;
    _modalStack.emplace_back(&window, &session);
    window._modal = true;
    window.makeKeyAndOrderFront();
    ModalResponse response = presenter->runModalWindow(window, session);
    // Searched by session, not by window or position, because one window can have several nested
    // runs.
    auto it =
        std::find_if(_modalStack.begin(), _modalStack.end(), [&](auto& e) { return e.second == &session; });
    if (it != _modalStack.end()) {
        _modalStack.erase(it);
    }
    // A window run twice in nesting stays modal when the inner run ends, since the outer entry is
    // still on the stack.
    window._modal =
        std::any_of(_modalStack.begin(), _modalStack.end(), [&](auto& e) { return e.first == &window; });
    return response;
}

ModalResponse Application::runModal(Alert& alert) {
    return alert.runModal();
}

void Application::stopModal(ModalResponse response) {
    if (!_modalStack.empty()) {
        _modalStack.back().second->stop(response);
    }
}

Window* Application::modalWindow() const {
    return _modalStack.empty() ? nullptr : _modalStack.back().first;
}

std::vector<Window*> Application::windows() const {
    return windowRegistry();
}

std::vector<Window*> Application::orderedWindows() const {
    std::vector<Window*> result;
    for (Window* w : _order) {
        if (w->isVisible()) {
            result.push_back(w);
        }
    }
    return result;
}

Window* Application::keyWindow() const {
    return _keyWindow;
}

Window* Application::mainWindow() const {
    return _mainWindow;
}

std::shared_ptr<Menu> Application::dockMenu() {
    auto d = delegate();
    return d ? d->applicationDockMenu(*this) : nullptr;
}

void Application::setModalPresenter(std::shared_ptr<ModalPresenter> presenter) {
    // Null is ignored, which keeps the reference returned by modalPresenter() valid.
    if (presenter) {
        _presenter = std::move(presenter);
    }
}

void Application::setDisplay(std::shared_ptr<Display> display) {
    if (display) {
        _display = std::move(display);
    }
}

void Application::windowWillClose(Window& window) {
    for (auto& [w, session] : _modalStack) {
        // No break here: each run of this window is aborted, including outer ones. The entries
        // stay until their runModal() calls return.
        if (w == &window) {
            session->stop(modalResponseAbort);
        }
    }
    auto d = delegate();
    if (!d) {
        return;
    }
    // Asked once the window is gone from the screen, as the platform does.
    std::weak_ptr<Application> weak = sharedSlot();
    // The block holds the application weakly, so one dropped by a reset before the block runs is
    // simply not asked.
    foundation::DispatchQueue::main().async([weak] {
        auto app = weak.lock();
        // Checked when the block runs, not when the window closed, so a window opened in between
        // prevents the question. If two closings queue two blocks and the first one quits, the
        // second stops at _terminated.
        if (!app || app->_terminated || !app->orderedWindows().empty()) {
            return;
        }
        if (auto d = app->delegate(); d && d->applicationShouldTerminateAfterLastWindowClosed(*app)) {
            app->terminate();
        }
    });
}

void Application::windowDidOrderIn(Window& window) {
    // Removing first keeps one entry per window: with A, B in order, ordering B in gives B, A.
    _order.erase(std::remove(_order.begin(), _order.end(), &window), _order.end());
    _order.insert(_order.begin(), &window);
}

void Application::windowDidOrderOut(Window& window) {
    _order.erase(std::remove(_order.begin(), _order.end(), &window), _order.end());
    if (_keyWindow == &window) {
        // Cleared before the window is told, so keyWindow() is already null inside resignKey().
        _keyWindow = nullptr;
        window.resignKey();
    }
    if (_mainWindow == &window) {
        _mainWindow = nullptr;
        window.resignMain();
    }
}

void Application::windowBecameKey(Window* window) {
    if (_keyWindow == window) {
        return;
    }
    Window* old = _keyWindow;
    // The new window is recorded before the old one resigns, so code run by resignKey() sees the
    // new key window. Passing null only makes the old one resign.
    _keyWindow = window;
    if (old) {
        old->resignKey();
    }
    if (window) {
        if (auto d = window->delegate()) {
            d->windowDidBecomeKey(*window);
        }
        foundation::NotificationCenter::defaultCenter().post(Window::didBecomeKeyNotification, window);
    }
}

void Application::windowBecameMain(Window* window) {
    if (_mainWindow == window) {
        return;
    }
    Window* old = _mainWindow;
    // Same order as for the key window, but only the delegate is told; no notification is posted
    // here.
    _mainWindow = window;
    if (old) {
        old->resignMain();
    }
    if (window) {
        if (auto d = window->delegate()) {
            d->windowDidBecomeMain(*window);
        }
    }
}

void Application::forgetWindow(Window& window) {
    _order.erase(std::remove(_order.begin(), _order.end(), &window), _order.end());
    if (_keyWindow == &window) {
        // Unlike windowDidOrderOut(), this only drops the pointer and does not call the window's
        // resign methods.
        _keyWindow = nullptr;
    }
    if (_mainWindow == &window) {
        _mainWindow = nullptr;
    }
    for (auto& [w, session] : _modalStack) {
        if (w == &window) {
            session->stop(modalResponseAbort);
        }
    }
}

} // namespace appkit
