/*
 * Presents the market list as a sheet and tracks the presented browser in one static slot.
 * presentAsSheet fills the slot, opens the window and calls refresh; the registry's answer comes
 * back later through _didRefresh, which stores the entries and may select a row. dismiss undoes
 * the window and the slot.
 */
#include "app/src/ui/preferences/custom_integrations/CustomIntegrationOnlineRegistryBrowserViewController.h"

#include "interfaces/QZCore/Localized.h"

#include "platform/appkit/View.h"

namespace {

// The slot owns the browser, so it stays alive while presented even if the presenter keeps no
// pointer to it.
std::shared_ptr<CustomIntegrationOnlineRegistryBrowserViewController>& presentedSlot() {
    static std::shared_ptr<CustomIntegrationOnlineRegistryBrowserViewController> slot;
    return slot;
}

} // namespace

CustomIntegrationOnlineRegistryBrowserViewController::CustomIntegrationOnlineRegistryBrowserViewController() {
    setTitle(Localized(kTitle));
    setPreferredContentSize({640, 420});
}

CustomIntegrationOnlineRegistryBrowserViewController::
    ~CustomIntegrationOnlineRegistryBrowserViewController() = default;

std::shared_ptr<CustomIntegrationOnlineRegistryBrowserViewController>
CustomIntegrationOnlineRegistryBrowserViewController::presented() {
    return presentedSlot();
}

void CustomIntegrationOnlineRegistryBrowserViewController::resetForTesting() {
    // The local copy keeps the browser alive while dismiss empties the slot.
    if (auto browser = presentedSlot()) {
        browser->dismiss();
    }
    presentedSlot().reset();
}

void CustomIntegrationOnlineRegistryBrowserViewController::presentAsSheet(appkit::ViewController& presenter) {
    auto self =
        std::static_pointer_cast<CustomIntegrationOnlineRegistryBrowserViewController>(shared_from_this());
    if (auto previous = presentedSlot(); previous && previous != self) {
        // The old browser is dismissed before the slot is overwritten, so its own dismiss still
        // finds itself there and clears it.
        previous->dismiss();
    }
    presentedSlot() = self;
    loadViewIfNeeded();
    // A presenter whose view is not loaded or not in a window gives no parent. No sheet opens
    // then, but the browser still counts as presented and loads its list.
    if (appkit::Window* parent = presenter.isViewLoaded() ? presenter.view()->window() : nullptr) {
        const auto size = preferredContentSize();
        _sheetWindow = std::make_shared<appkit::Window>(appkit::Rect{0, 0, size.width, size.height});
        _sheetWindow->setTitle(title());
        _sheetWindow->setContentViewController(self);
        parent->beginSheet(_sheetWindow);
    }
    refresh();
}

void CustomIntegrationOnlineRegistryBrowserViewController::dismiss() {
    if (_sheetWindow) {
        if (appkit::Window* parent = _sheetWindow->sheetParent()) {
            parent->endSheet(*_sheetWindow);
        }
        _sheetWindow.reset();
    }
    // Only the browser in the slot may empty it. The slot may hold the last reference, so no
    // member is touched after the reset.
    if (presentedSlot().get() == this) {
        presentedSlot().reset();
    }
}

void CustomIntegrationOnlineRegistryBrowserViewController::refresh() {
    // A weak pointer lets the browser go away while a reload is pending; the late answer is then
    // dropped.
    std::weak_ptr<appkit::ViewController> weak = weak_from_this();
    CustomIntegrationsOnlineRegistry::shared()->reload(
        [weak](const CustomIntegrationsOnlineRegistry::Result& r) {
            if (auto self = std::static_pointer_cast<CustomIntegrationOnlineRegistryBrowserViewController>(
                    weak.lock())) {
                self->_didRefresh(r);
            }
        });
}

void CustomIntegrationOnlineRegistryBrowserViewController::_didRefresh(
    const CustomIntegrationsOnlineRegistry::Result& result) {
    const auto* entries = std::get_if<std::vector<CustomIntegrationsOnlineRegistry::Entry>>(&result);
    // A failed load keeps the old rows and does not count as the first refresh, so the wanted
    // entry can still be selected by a later success.
    if (!entries) {
        return;
    }
    _entries = *entries;
    const bool first = !_didCompleteFirstRefresh;
    _didCompleteFirstRefresh = true;
    // The first success uses up the selection even if no entry matches. An identifier found in the
    // third entry selects row 2.
    if (!first || !_selectEntryAfterRefresh) {
        return;
    }
    for (std::size_t row = 0; row < _entries.size(); ++row) {
        if (_entries[row].integrationUUID == _selectEntryAfterRefresh->integrationUUID) {
            _selectedRow = row;
            return;
        }
    }
}
