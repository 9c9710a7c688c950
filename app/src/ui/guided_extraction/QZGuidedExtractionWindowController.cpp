/*
 * Carries one browser window from opening to closing. The static entry points check for a desktop
 * session and then get or make the shared controller; the first window() call builds the views and
 * runs windowDidLoad(), which connects the engine, the page view and the controls and sets them
 * from the stored options. Window and page view are both made on demand, and both stay unmade once
 * _closed is set, so a closed controller is never revived and the next opening gets a new one.
 * windowWillClose() undoes the connections in an order that matters, and the destructor clears
 * whatever delegates are left and closes the page view.
 */
#include "app/src/ui/guided_extraction/QZGuidedExtractionWindowController.h"

#include "app/src/ui/guided_extraction/QZAuxiliaryWebViewWindowController.h"
#include "app/src/ui/util/notifications/QZSystemNotificationCenterMessages.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/KestroCore/UGECore.h"
#include "interfaces/KestroCore/WKWebViewProvider.h"
#include "interfaces/QZCore/HelpBookManager.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCore/QZLog.h"
#include "interfaces/QZCore/QZPreferences.h"
#include "interfaces/QZCoreUI/AppKitExtensions.h"
#include "interfaces/QZCoreUI/QZSystemNotificationCenter.h"

#include "platform/appkit/Alert.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/webkit/WebView.h"

#include <algorithm>
#include <cctype>

namespace {

// The kit's notice centre as the engine's notification provider.
class NotificationCenterProvider final : public UGECore::SystemNotificationProvider {
public:
    // The leading `::` in the body picks the free function; without it the name would find this
    // method first and the call would not compile.
    void showMessage(const std::string& message, const std::optional<std::string>& description,
                     const std::string& identifier) override {
        ::showMessage(*QZSystemNotificationCenter::shared(), message, description, identifier);
    }
    void showProgressIndicator(const std::optional<std::string>& text) override {
        QZSystemNotificationCenter::shared()->showProgressIndicator(text);
    }
    void hideProgressIndicator() override { QZSystemNotificationCenter::shared()->hideProgressIndicator(); }
};

std::string lowercased(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The function keys' characters: the left and right arrows.
constexpr const char* kLeftArrowFunctionKey = "\xEF\x9C\x82";
constexpr const char* kRightArrowFunctionKey = "\xEF\x9C\x83";

} // namespace

// MARK: - Opening the window

bool QZGuidedExtractionWindowController::acceptsExternalURL(const foundation::URL& url) {
    // Let through before the host test below, which it would fail. The match is exact, so another
    // spelling or a trailing fragment is turned down.
    if (url.absoluteString() == "about:blank") {
        return true;
    }
    // Schemes ignore case, so "HTTPS" passes as "https". A missing scheme becomes the empty string
    // and is refused, as are "file" and "javascript"; a web scheme with no host is refused as
    // well.
    const auto scheme = lowercased(url.scheme().value_or(""));
    return (scheme == "http" || scheme == "https") && url.host() && !url.host()->empty();
}

void QZGuidedExtractionWindowController::_sayNeedsDesktopSession() {
    QZLog(kNeedsDesktopSessionMessage);
    // Calling an empty std::function throws, so the handler is tested first.
    if (needsDesktopSessionHandler) {
        needsDesktopSessionHandler(kNeedsDesktopSessionMessage);
    }
}

// Returns its own reference, so the caller's controller lives through the call even if _shared is
// reset meanwhile.
std::shared_ptr<QZGuidedExtractionWindowController> QZGuidedExtractionWindowController::_sharedOrNew() {
    if (!_shared) {
        // Shared ownership is required: shared_from_this() and weak_from_this() work only on an
        // object held by a shared_ptr, and not yet inside its constructor. That is why the
        // delegates are set in windowDidLoad().
        _shared = std::make_shared<QZGuidedExtractionWindowController>();
    }
    return _shared;
}

void QZGuidedExtractionWindowController::show() {
    // Checked before anything is made, so without a session _shared stays as it was.
    if (!webkit::WebView::isAvailable()) {
        _sayNeedsDesktopSession();
        return;
    }
    _sharedOrNew()->showWindow();
}

void QZGuidedExtractionWindowController::openURLInUserGuidedExtraction(const foundation::URL& url) {
    // Addresses from outside never run scripts or open local files here.
    if (!acceptsExternalURL(url)) {
        QZLog("Not opening a non-web address in the User-Guided Extraction (scheme " +
              url.scheme().value_or("") + ").");
        return;
    }
    if (!webkit::WebView::isAvailable()) {
        _sayNeedsDesktopSession();
        return;
    }
    // windowWillClose() takes a controller out of _shared before marking it closed, so the one
    // used here may still load its window.
    auto controller = _sharedOrNew();
    controller->loadURL(url);
    controller->window()->makeKeyAndOrderFront();
}

// MARK: - Life of the controller

QZGuidedExtractionWindowController::QZGuidedExtractionWindowController()
    : _bookmarksPopover(std::make_shared<appkit::Popover>()),
      _imagesPopover(std::make_shared<appkit::Popover>()), _resourceProcessor(UGEResourceProcessor::make()) {}

QZGuidedExtractionWindowController::~QZGuidedExtractionWindowController() {
    // After windowWillClose() the window pointer is already null and this part does nothing; it
    // counts for a controller dropped while its window is still there.
    if (_window) {
        _window->setDelegate({});
    }
    if (_webViewProvider) {
        _webViewProvider->setDelegate({});
        _webViewProvider->close();
    }
}

// The result refers to the member itself and becomes null when the window closes, so a caller that
// needs the window for longer must copy the pointer. After closing, _closed keeps a late call from
// building a second window.
const std::shared_ptr<appkit::Window>& QZGuidedExtractionWindowController::window() {
    if (!_window && !_closed) {
        _loadWindow();
    }
    return _window;
}

void QZGuidedExtractionWindowController::showWindow() {
    if (auto& window = this->window()) {
        window->makeKeyAndOrderFront();
    }
}

std::shared_ptr<WebViewProvider> QZGuidedExtractionWindowController::webViewProvider() {
    // A null result is not remembered: the next call tries again, until the window has closed.
    if (!_webViewProvider && !_closed) {
        _webViewProvider = WKWebViewProvider::make(_resourceProcessor);
    }
    return _webViewProvider;
}

std::optional<foundation::URL> QZGuidedExtractionWindowController::currentURL() const {
    // The address lives in the shared engine, not here, which is why windowWillClose() has to
    // reset it.
    return UGECore::shared()->currentURL;
}

void QZGuidedExtractionWindowController::_loadWindow() {
    // The views must exist first: windowDidLoad() uses the outlets without testing them.
    _buildInterface();
    windowDidLoad();
}

void QZGuidedExtractionWindowController::windowDidLoad() {
    auto core = UGECore::shared();
    // These go into the shared engine and are not taken out on closing; each new window replaces
    // them.
    core->providers.systemNotificationProvider = std::make_shared<NotificationCenterProvider>();
    core->providers.auxilliaryWebViewControllerType = QZAuxiliaryWebViewWindowController::make;

    // Weak, because the controller owns the processor; a strong pointer back would form a cycle
    // and the controller would never be destroyed.
    _resourceProcessor->setDelegate(weak_from_this());

    _window->setTitleVisibility(appkit::WindowTitleVisibility::hidden);
    _window->setDelegate(weak_from_this());
    _window->setTitlebarAppearsTransparent(true);

    _extractedLinksToolbarButton->setAccessibilityTitle(Localized("Show Extracted Links"));
    _muteButton->setAccessibilityTitle(Localized("Toggle Mute"));
    _optionsButton->setAccessibilityLabel(Localized("Options"));
    _toggleSidebarButton->setAccessibilityLabel(Localized("Toggle Sidebar"));
    _helpButton->setAccessibilityLabel(Localized("Help"));
    _extractedLinksTableView->setAccessibilityLabel(Localized("Results Table View"));
    _extractedLinksPopoverTableView->setAccessibilityLabel(Localized("Results Table View"));

    // One copy of the options sets the engine's parts and the controls alike, so they start out in
    // agreement.
    const auto options = core->options();
    // With no page view the rest of the set-up still runs, and the controls still show the stored
    // options.
    if (auto provider = webViewProvider()) {
        provider->setDelegate(weak_from_this());
        pinViewOnAllSides(*_webViewEnclosingView, provider->view());
        provider->setMuted(options.isMuted);
        provider->setIncludesCompatibilityLayer(options.includeCompatibilityLayer);
    }
    _resourceProcessor->setCollapsesHLSItems(options.collapseHLSItems);
    _restoreUserAgent();

    _includeCompatibilityLayerButton->setState(
        options.includeCompatibilityLayer ? appkit::ControlStateValue::on : appkit::ControlStateValue::off);
    _enablePopupWindowsCheckBox->setState(QZPrefs::arePopupWindowsEnabledInUserGuidedExtraction
                                              ? appkit::ControlStateValue::on
                                              : appkit::ControlStateValue::off);
    _collapseHLSItemsCheckBox->setState(options.collapseHLSItems ? appkit::ControlStateValue::on
                                                                 : appkit::ControlStateValue::off);

    _window->makeFirstResponder(_addressTextField.get());
    _updateMuteButton(options.isMuted);

    // Must come before the two updates below, which read the sidebar's state from this button.
    // They get false so that the separator does not fade while the window opens.
    _toggleSidebarButton->setState(options.showsSidebar ? appkit::ControlStateValue::on
                                                        : appkit::ControlStateValue::off);
    _updateExtractedLinksButtonVisibility(false);
    _updateSidebarVisibility(false);

    _fillUserAgentPresets();

    auto& defaults = foundation::UserDefaults::standard();
    // A key that was never set reads as false. It is set before the help appears, so the help
    // comes once even if the program ends while the sheet is open.
    if (!defaults.boolean(kFirstRunKey)) {
        defaults.set(foundation::Value(true), kFirstRunKey);
        _showQuickHelp();
    }
}

void QZGuidedExtractionWindowController::_showQuickHelp() {
    auto alert = appkit::Alert::make();
    alert->setMessageText(Localized(
        "Welcome to the User-Guided Extraction! The User-Guided Extraction is a powerful feature that can "
        "extract videos that Kestro is unable to extract on its own."));
    alert->setInformativeText(
        Localized("Please see the help for description of all features of the User-Guided "
                  "Extraction and for tips on how to use it."));
    // The order of adding decides the response codes: OK is first, so "Show Help" answers
    // alertSecondButtonReturn.
    addOKButton(*alert);
    alert->addButton(Localized("Show Help"));
    // The sheet returns at once and the answer comes later; the handler captures nothing and so
    // does not depend on the controller still being there.
    alert->beginSheetModal(*_window, [](appkit::ModalResponse response) {
        if (response == appkit::alertSecondButtonReturn) {
            (void)HelpBookManager::shared()->openPage("uge", "html");
        }
    });
}

// MARK: - Navigation segments and keys

void QZGuidedExtractionWindowController::updateNavigationSegments() {
    if (!_navigationSegmentedControl) {
        return;
    }
    auto provider = _webViewProvider;
    // Segment 0 is back and segment 1 forward. Without a page view both are disabled.
    _navigationSegmentedControl->setEnabled(provider && provider->canGoBack(), 0);
    _navigationSegmentedControl->setEnabled(provider && provider->canGoForward(), 1);
}

bool QZGuidedExtractionWindowController::handleKeyDown(const appkit::Event& event) {
    // Keys without Command, or pressed before there is a page view, are left to the window.
    if (!appkit::contains(event.modifierFlags(), appkit::EventModifierFlags::command) || !_webViewProvider) {
        return false;
    }
    const auto& key = event.characters();
    // The key counts as taken even when there is no earlier page, so it does not go on to the
    // window.
    if (key == "[" || key == kLeftArrowFunctionKey) {
        _webViewProvider->goBack();
        return true;
    }
    if (key == "]" || key == kRightArrowFunctionKey) {
        _webViewProvider->goForward();
        return true;
    }
    return false;
}

void QZGuidedExtractionWindowController::windowDidBecomeKey(appkit::Window&) {
    updateNavigationSegments();
}

appkit::Rect QZGuidedExtractionWindowController::windowWillPositionSheet(appkit::Window& window,
                                                                         appkit::Window&,
                                                                         appkit::Rect defaultRect) {
    // Only y changes: it is measured from the bottom of the window, so a frame 800 high puts the
    // sheet at 800 - 38 = 762.
    return {defaultRect.origin.x, window.frame().height() - kSheetOffsetFromTop, defaultRect.width(),
            defaultRect.height()};
}

// MARK: - Toolbar

std::vector<std::string> QZGuidedExtractionWindowController::toolbarAllowedItemIdentifiers(appkit::Toolbar&) {
    // The flexible spaces on both sides share the spare width and so keep the address bar between
    // the other two items.
    return {kNavigationItemIdentifier, appkit::ToolbarItem::flexibleSpace, kAddressBarItemIdentifier,
            appkit::ToolbarItem::flexibleSpace, kUserAgentItemIdentifier};
}

std::vector<std::string>
QZGuidedExtractionWindowController::toolbarDefaultItemIdentifiers(appkit::Toolbar& toolbar) {
    return toolbarAllowedItemIdentifiers(toolbar);
}

std::shared_ptr<appkit::ToolbarItem>
QZGuidedExtractionWindowController::toolbarItemForItemIdentifier(appkit::Toolbar&,
                                                                 const std::string& identifier, bool) {
    // The items wrap views the controller already holds, so each of the three views can sit in one
    // toolbar at a time.
    auto item = std::make_shared<appkit::ToolbarItem>(identifier);
    if (identifier == kAddressBarItemIdentifier) {
        item->setView(_addressBarView);
        item->setBordered(false);
        return item;
    }
    if (identifier == kNavigationItemIdentifier) {
        item->setView(_navigationView);
        // The item may be made after the page view has a history, so the segments are brought up
        // to date here.
        updateNavigationSegments();
        return item;
    }
    if (identifier == kUserAgentItemIdentifier) {
        item->setView(_userAgentView);
        return item;
    }
    // Other identifiers get no item from here; the toolbar supplies its own flexible space.
    return nullptr;
}

// MARK: - Closing

bool QZGuidedExtractionWindowController::windowShouldClose(appkit::Window&) {
    // Nine results close without a question, ten ask, unless the preference has turned the
    // question off.
    if (_linksController.arrangedCount() < kResultsWorthAsking || !QZPrefs::warnWhenClosingUGEWithResults) {
        return true;
    }
    auto alert = appkit::Alert::make();
    alert->setMessageText(
        Localized("There are multiple results that you haven't added to the queue yet. Do you "
                  "want to close this window?"));
    alert->setInformativeText(Localized("Closing this window will discard those results."));
    alert->setShowsSuppressionButton(true);
    // Cancel is added first, so "Close" is the second button, the one tested at the end.
    addCancelButton(*alert);
    alert->addButton(Localized("Close"));
    const auto response = alert->runModal();
    // The tick is kept whichever button was pressed: ticking it and then cancelling also stops the
    // question next time.
    if (alert->isSuppressionChecked()) {
        QZPreferences::shared()->perform([] { QZPrefs::warnWhenClosingUGEWithResults = false; });
    }
    return response == appkit::alertSecondButtonReturn;
}

void QZGuidedExtractionWindowController::windowWillClose(appkit::Window&) {
    // Keep this object alive to the end of the call even though the class lets go.
    auto keep = shared_from_this();
    auto core = UGECore::shared();
    core->historyController().save();
    _linksController.setContent({});
    if (_webViewProvider) {
        // The delegate goes first, so that closing the page view does not report back to a
        // controller that is being taken down.
        _webViewProvider->setDelegate({});
        _webViewProvider->close();
        if (auto view = _webViewProvider->view()) {
            view->removeFromSuperview();
        }
        // Pop-up windows the page opened do not outlast the main one.
        _webViewProvider->closeAllAuxilliaryWebViewWindows();
    }
    _resourceProcessor->setDelegate({});
    // The engine outlives the window; left in place, this address would show up as the next
    // window's current page.
    core->currentURL.reset();
    // A controller that was not made through _sharedOrNew() must not drop another one that is
    // open.
    if (_shared.get() == this) {
        _shared.reset();
    }
    // Set before the window pointer is given up: with _window null and this still false, a call to
    // window() would build a new window.
    _closed = true;
    // The window is still closing itself: it is let go of on the next turn.
    if (_window) {
        _window->setBackingType(appkit::BackingStoreType::buffered);
        _window->setDelegate({});
        // The task holds the last reference this controller had, so the window is not destroyed
        // inside its own closing code. The move already leaves _window null.
        foundation::DispatchQueue::main().async([window = std::move(_window)] { (void)window; });
        _window.reset();
    }
}
