/*
 * Keeps the selected pane, its preferences and the window in step. switchTo() changes only the
 * selection, after the old pane has validated and saved; selectPane() also presents the new pane
 * if the window is visible. A sidebar click travels from the switcher to selectPane(), then
 * through present() back to the switcher's show(). Closing the window asks the same validation and
 * saves the same way, but keeps the selection for the next opening.
 */
#include "interfaces/QZCoreUI/QZPreferencePanesWindowController.h"

#include "interfaces/QZCoreUI/QZPreferencePanesSwitcher.h"

#include "interfaces/QZCore/Localized.h"

#include "platform/appkit/Alert.h"
#include "platform/appkit/Button.h"
#include "platform/appkit/ViewController.h"

namespace {

std::shared_ptr<QZPreferencePanesWindowController>& sharedSlot() {
    static std::shared_ptr<QZPreferencePanesWindowController> slot;
    return slot;
}

} // namespace

// Null until createSharedController() has run; this call creates nothing.
std::shared_ptr<QZPreferencePanesWindowController> QZPreferencePanesWindowController::shared() {
    return sharedSlot();
}

std::shared_ptr<QZPreferencePanesWindowController>
QZPreferencePanesWindowController::createSharedController(std::vector<QZPreferencePanesSection> sections) {
    // The first call decides the panes: once a controller exists, the sections passed in are
    // dropped.
    auto& slot = sharedSlot();
    if (!slot) {
        slot = std::make_shared<QZPreferencePanesWindowController>(std::move(sections));
    }
    return slot;
}

void QZPreferencePanesWindowController::resetSharedForTesting() {
    auto& slot = sharedSlot();
    // Detached first, so a window that something else still holds no longer reports to this
    // controller.
    if (slot && slot->_window) {
        slot->_window->setDelegate({});
    }
    slot.reset();
}

QZPreferencePanesWindowController::QZPreferencePanesWindowController(
    std::vector<QZPreferencePanesSection> sections)
    : _sections(std::move(sections)) {
    // Selects the first pane that is not null, in section order. With none, _selected stays null,
    // which the other methods allow for.
    for (const auto& section : _sections) {
        for (const auto& pane : section.panes) {
            if (pane) {
                _selected = pane;
                return;
            }
        }
    }
}

QZPreferencePanesWindowController::~QZPreferencePanesWindowController() = default;

std::vector<std::shared_ptr<QZPreferencePaneViewController>>
QZPreferencePanesWindowController::panes() const {
    std::vector<std::shared_ptr<QZPreferencePaneViewController>> out;
    for (const auto& section : _sections) {
        for (const auto& pane : section.panes) {
            if (pane) {
                out.push_back(pane);
            }
        }
    }
    return out;
}

std::shared_ptr<QZPreferencePaneViewController>
QZPreferencePanesWindowController::pane(const std::string& identifier) const {
    // If two panes share an identifier, the first in section order wins and the other cannot be
    // reached by it.
    for (const auto& section : _sections) {
        for (const auto& pane : section.panes) {
            if (pane && pane->paneIdentifier() == identifier) {
                return pane;
            }
        }
    }
    return nullptr;
}

bool QZPreferencePanesWindowController::switchTo(const std::string& identifier) {
    auto next = pane(identifier);
    if (!next) {
        return false;
    }
    // Choosing the current pane again succeeds without validating or saving it.
    if (next == _selected) {
        return true;
    }
    if (_selected) {
        // Validation comes before saving and before the selection changes, so a refusal leaves the
        // old pane selected and nothing stored.
        if (!_selected->validateEditing()) {
            return false;
        }
        _selected->savePreferences();
    }
    _selected = next;
    return true;
}

bool QZPreferencePanesWindowController::selectPane(const std::string& identifier) {
    auto previous = _selected;
    if (!switchTo(identifier)) {
        return false;
    }
    // With a hidden window only the selection changes; showWindow() presents it later.
    if (_selected != previous && _window && _window->isVisible()) {
        present(_selected);
    }
    return true;
}

appkit::Window& QZPreferencePanesWindowController::window() {
    if (!_window) {
        _window = std::make_shared<appkit::Window>(
            appkit::Rect{0, 0, 640, 420}, appkit::WindowStyle::titled | appkit::WindowStyle::closable |
                                              appkit::WindowStyle::miniaturizable);
        _window->setFrameAutosaveName("QZPreferencePanesWindow");
        // shared_from_this() needs a controller already owned by a shared pointer, so window()
        // cannot be called from the constructor.
        _window->setDelegate(std::weak_ptr<appkit::WindowDelegate>(shared_from_this()));
        // The controller owns the switcher, which stores this callback; a strong capture would
        // keep both alive.
        std::weak_ptr<QZPreferencePanesWindowController> weak = shared_from_this();
        _switcher =
            std::make_shared<QZPreferencePanesSwitcher>(_sections, [weak](const std::string& identifier) {
                if (auto self = weak.lock()) {
                    self->selectPane(identifier);
                }
            });
        _window->setContentViewController(_switcher);
        _switcher->show(_selected);
        _window->center();
    }
    return *_window;
}

void QZPreferencePanesWindowController::present(const std::shared_ptr<QZPreferencePaneViewController>& pane) {
    // Comes first because window() also creates _switcher, used below.
    auto& w = window();
    if (!pane) {
        return;
    }
    // The view is loaded first so that loadPreferences() has controls to fill, and both happen
    // before the pane is shown.
    pane->loadViewIfNeeded();
    pane->loadPreferences();
    _switcher->show(pane);
    w.setTitle(pane->paneName());
}

void QZPreferencePanesWindowController::showWindow() {
    present(_selected);
    window().makeKeyAndOrderFront();
}

void QZPreferencePanesWindowController::showWindow(const std::string& paneIdentifier) {
    // The result is ignored on purpose of opening anyway: with an unknown identifier the window
    // shows the pane selected before.
    switchTo(paneIdentifier);
    showWindow();
}

bool QZPreferencePanesWindowController::resetSelectedPane() {
    if (!_selected || !_selected->supportsReset()) {
        return false;
    }
    auto alert = appkit::Alert::make();
    alert->setMessageText(Localized("Do you really want to reset these settings to their defaults?"));
    alert->setInformativeText(Localized("This cannot be undone."));
    alert->addButton(Localized("Reset"))->setHasDestructiveAction(true);
    alert->addButton(Localized("Cancel"));
    // Reset is the first button added, so its position decides the meaning here; any other answer
    // leaves the settings alone.
    if (alert->runModal() != appkit::alertFirstButtonReturn) {
        return false;
    }
    _selected->resetPreferences();
    // Refills the controls with the defaults. Otherwise they would still hold the old values, and
    // savePreferences() would store those again when the pane is left.
    _selected->loadPreferences();
    return true;
}

bool QZPreferencePanesWindowController::windowShouldClose(appkit::Window&) {
    // A pane whose edit may not end keeps the window open; with no pane selected nothing holds it.
    return !_selected || _selected->validateEditing();
}

void QZPreferencePanesWindowController::windowWillClose(appkit::Window&) {
    if (_selected) {
        _selected->savePreferences();
    }
}
