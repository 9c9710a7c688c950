/*
 * Runs one support window whose content is either the selected report page or a vacation page.
 * Switching pages only updates the selection and the page's text; present() alone turns the
 * selection and the vacation flag into window content. showWindow() refreshes the warnings and the
 * vacation state before presenting. The dialog owns its pages and its window and they refer back
 * weakly, so it must itself be held by a shared_ptr before the window is loaded.
 */
#include "interfaces/Hushmark/HMSupportDialogWindowController.h"

#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCoreUI/QZPreferencePanesWindowController.h"

#include "platform/appkit/Application.h"
#include "platform/foundation/RunLoop.h"

namespace {

std::shared_ptr<HMSupportDialogWindowController>& sharedSlot() {
    static std::shared_ptr<HMSupportDialogWindowController> slot;
    return slot;
}

} // namespace

std::shared_ptr<HMSupportDialogWindowController> HMSupportDialogWindowController::shared() {
    auto& slot = sharedSlot();
    if (!slot) {
        slot = std::make_shared<HMSupportDialogWindowController>();
    }
    return slot;
}

void HMSupportDialogWindowController::resetSharedForTesting() {
    auto& slot = sharedSlot();
    // Others may still hold the old dialog and its window; without the delegate, closing that
    // window no longer calls windowWillClose().
    if (slot && slot->_window) {
        slot->_window->setDelegate({});
    }
    slot.reset();
}

HMSupportDialogWindowController::HMSupportDialogWindowController() = default;
HMSupportDialogWindowController::~HMSupportDialogWindowController() = default;

void HMSupportDialogWindowController::setSupportControllers(
    std::vector<std::shared_ptr<HMReportSendingViewController>> pages) {
    // Later loops dereference each page unchecked, so null entries have to go first.
    std::erase(pages, nullptr);
    _pages = std::move(pages);
    for (const auto& page : _pages) {
        page->setDialog(weak_from_this());
    }
    // The selection survives if the same object is in the new list. With B selected, {A, B} keeps
    // B, {A, C} selects A, and an empty list selects nothing.
    bool selectedStays = false;
    for (const auto& page : _pages) {
        selectedStays = selectedStays || page == _selected;
    }
    if (!selectedStays) {
        _selected = _pages.empty() ? nullptr : _pages.front();
    }
    if (isVisible()) {
        present();
    }
}

void HMSupportDialogWindowController::loadWindowIfNeeded() {
    if (_window) {
        return;
    }
    _window = std::make_shared<appkit::Window>(appkit::Rect{0, 0, 560, 400},
                                               appkit::WindowStyle::titled | appkit::WindowStyle::closable |
                                                   appkit::WindowStyle::miniaturizable);
    _window->setTitle(Localized("Support"));
    _window->setFrameAutosaveName("HMSupportDialogWindow");
    _window->setDelegate(std::weak_ptr<appkit::WindowDelegate>(shared_from_this()));
    _window->center();
    for (const auto& page : _pages) {
        page->loadViewIfNeeded();
    }
}

void HMSupportDialogWindowController::close() {
    if (_window && _window->isVisible()) {
        _window->close();
    }
}

std::shared_ptr<HMReportSendingViewController>
HMSupportDialogWindowController::controller(PageClass pageClass) const {
    for (const auto& page : _pages) {
        // The exact type match is also what makes the static cast in controller<T>() valid.
        if (PageClass(typeid(*page)) == pageClass) {
            return page;
        }
    }
    return nullptr;
}

bool HMSupportDialogWindowController::switchToController(PageClass pageClass, const std::string& message,
                                                         bool allowsSendingUnmodifiedMessage) {
    auto page = controller(pageClass);
    // An unknown class changes nothing and does not load the window.
    if (!page) {
        return false;
    }
    loadWindowIfNeeded();
    if (!message.empty()) {
        // Both get the same text so that the page's checkMessage() can tell whether the user
        // changed it. An empty message leaves both alone, which keeps a draft.
        page->setMessage(message);
        page->setInitialMessage(message);
    }
    page->setAllowsSendingUnmodifiedMessage(allowsSendingUnmodifiedMessage);
    _selected = page;
    // While the vacation page is up the choice is only remembered; dismissVacationWarning()
    // presents it.
    if (isVisible() && !_showingVacation) {
        present();
    }
    return true;
}

bool HMSupportDialogWindowController::switchToController(std::size_t index) {
    if (index >= _pages.size()) {
        return false;
    }
    loadWindowIfNeeded();
    _selected = _pages[index];
    if (isVisible() && !_showingVacation) {
        present();
    }
    return true;
}

std::optional<HMDateRange> HMSupportDialogWindowController::currentVacation() const {
    auto now = foundation::RunLoop::main().now();
    for (const auto& range : _vacations) {
        // If ranges overlap, the first in the set's order wins.
        if (range.contains(now)) {
            return range;
        }
    }
    return std::nullopt;
}

void HMSupportDialogWindowController::showWindow(std::optional<PageClass> pageClass,
                                                 const std::string& message,
                                                 bool allowsSendingUnmodifiedMessage) {
    loadWindowIfNeeded();
    if (pageClass) {
        // The result is not used: for an unknown class the window still opens, on the earlier
        // selection, and the message is dropped.
        switchToController(*pageClass, message, allowsSendingUnmodifiedMessage);
    } else if (_selected) {
        if (!message.empty()) {
            _selected->setMessage(message);
            _selected->setInitialMessage(message);
        }
        _selected->setAllowsSendingUnmodifiedMessage(allowsSendingUnmodifiedMessage);
    }

    // Read afresh each time the dialog is shown; if the provider is gone the list stays empty.
    _warnings.clear();
    if (auto provider = settingsWarningsProvider()) {
        _warnings = provider->potentiallyMisconfiguredSettings();
    }

    _showingVacation = false;
    if (!_vacationDismissed) {
        if (auto range = currentVacation()) {
            // The page is reused while the range is the same, and made anew when another range
            // applies. The default page steps in when there is no factory or it returns null.
            if (!_vacationPage || _vacationPage->dateRange() != *range) {
                _vacationPage = _vacationFactory ? _vacationFactory(*range) : nullptr;
                if (!_vacationPage) {
                    _vacationPage = std::make_shared<HMDefaultVacationWarningViewController>(*range);
                }
                std::weak_ptr<HMSupportDialogWindowController> weak = weak_from_this();
                _vacationPage->setContinueHandler([weak] {
                    if (auto self = weak.lock()) {
                        self->dismissVacationWarning();
                    }
                });
            }
            _showingVacation = true;
        }
    }
    present();
    _window->makeKeyAndOrderFront();
}

void HMSupportDialogWindowController::dismissVacationWarning() {
    // Set even if no vacation page is showing. Nothing here clears it, so later showWindow() calls
    // go straight to the report pages.
    _vacationDismissed = true;
    if (!_showingVacation) {
        return;
    }
    _showingVacation = false;
    present();
}

void HMSupportDialogWindowController::present() {
    if (!_window) {
        return;
    }
    if (_showingVacation && _vacationPage) {
        _window->setContentViewController(_vacationPage);
        // Returns before the title is set, so the window keeps the title it had.
        return;
    }
    if (_selected) {
        _window->setContentViewController(_selected);
        _window->setTitle(_selected->reportTitle());
    }
}

void HMSupportDialogWindowController::openSettings(const HMSettingsWarning& warning) {
    if (auto settings = QZPreferencePanesWindowController::shared()) {
        appkit::Application::shared()->activate(true);
        settings->showWindow(warning.preferencePaneIdentifier);
    }
}

void HMSupportDialogWindowController::checkForUpdates() {
    if (_updateProvider) {
        _updateProvider->checkForUpdates(this);
    }
}

void HMSupportDialogWindowController::windowWillClose(appkit::Window&) {
    // Closing is not dismissing: if the range still holds, the next showWindow() brings the
    // vacation page back.
    _showingVacation = false;
}
