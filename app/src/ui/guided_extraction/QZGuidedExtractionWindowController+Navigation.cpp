// Loading pages, the back and forward controls, the user agent, the page
// view's main-frame reports and the supported-site banner.
#include "app/src/logging/QZURLRedaction.h"
#include "app/src/ui/guided_extraction/QZGuidedExtractionWindowController.h"
#include "app/src/ui/guided_extraction/QZUserAgentPresets.h"

#include "interfaces/KestroCore/QZDownloader.h"
#include "interfaces/KestroCore/StringURLs.h"
#include "interfaces/KestroCore/UGECore.h"
#include "interfaces/QZCore/HelpBookManager.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCore/QZLog.h"
#include "interfaces/QZCore/QZPreferences.h"
#include "interfaces/QZCore/QZStringUtilities.h"
#include "interfaces/QZCore/QZUserAgent.h"
#include "interfaces/QZCoreUI/AppKitExtensions.h"

#include "platform/appkit/Alert.h"
#include "platform/appkit/Menu.h"
#include "platform/appkit/MenuItem.h"

#include <algorithm>
#include <cctype>

namespace {

// Its length, 11 characters, is also used to cut the scheme off an address.
constexpr const char* kJavaScriptPrefix = "javascript:";

std::string lowercased(std::string text) {
    // Goes through unsigned char, because std::tolower is undefined for negative values, which
    // bytes outside ASCII can have as plain char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The search goes on behind the inserted text, so a replacement is not scanned again: in "a b" the
// blank at 1 becomes "%20" and the next search starts at 4. `from` must not be empty, since an
// empty text is found at every position and the loop would not end.
std::string replacingAll(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::string trimmed(const std::string& text) {
    auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
    auto begin = std::find_if_not(text.begin(), text.end(), isSpace);
    auto end = std::find_if_not(text.rbegin(), text.rend(), isSpace).base();
    // In a text of blanks only, the first search stops at the end and the reverse one at the
    // beginning, so `begin` lies past `end`; the test turns that into an empty string.
    return begin < end ? std::string(begin, end) : std::string();
}

bool isAboutBlank(const std::optional<foundation::URL>& url) {
    // A missing address is not blank in this sense, so callers test for it themselves.
    return url && url->absoluteString() == "about:blank";
}

} // namespace

// MARK: - Loading

void QZGuidedExtractionWindowController::loadURL(const foundation::URL& url) {
    (void)window();
    // Without a provider the load ends here, before the address field or the shared current
    // address is changed.
    auto provider = webViewProvider();
    if (!provider) {
        return;
    }
    // A script runs in the page that is already open, so the address field, the current address
    // and the progress display stay as they are.
    if (url.scheme() == std::optional<std::string>("javascript")) {
        // Cuts off the 11 characters of the scheme and undoes the escaping that go() applied:
        // "javascript:a%20b" runs as "a b". If the text cannot be decoded, nothing runs.
        auto script = foundation::removingPercentEncoding(
            url.absoluteString().substr(std::string(kJavaScriptPrefix).size()));
        if (!script) {
            return;
        }
        provider->evaluateJavaScript(*script, [](std::optional<std::string> result) {
            QZLog("Evaluated JS with: " + result.value_or("nil"));
        });
        return;
    }
    _addressTextField->setStringValue(url.absoluteString());
    _window->makeFirstResponder(provider->view().get());
    UGECore::shared()->currentURL = url;
    _showProgress();
    // Comes last, so the address, the keyboard focus and the progress display are already set when
    // the page starts to load.
    provider->setCurrentURL(url);
}

void QZGuidedExtractionWindowController::go(appkit::Control*) {
    if (!_window || !_addressTextField) {
        return;
    }
    auto text = trimmed(_addressTextField->stringValue());
    // Trimming comes first, so that outer blanks are dropped and not escaped. Inner blanks and
    // bars are not allowed in an address: " a b|c " ends up as "a%20b%7Cc".
    text = fixedUpURLStringByEscapingNonASCIICharacters(text);
    text = replacingAll(replacingAll(text, " ", "%20"), "|", "%7C");
    if (text.empty()) {
        return;
    }
    // Eleven characters are enough to recognise all three schemes. Only this copy is lowercased;
    // the rest of the input keeps its case.
    const auto prefix = lowercased(text.substr(0, std::string_view(kJavaScriptPrefix).size()));
    // The user's own scripts run from here; anything else without a web
    // scheme (in any letter case) is taken for an address without one.
    const bool isScript = prefix.starts_with(kJavaScriptPrefix);
    if (isScript) {
        // Puts the scheme in lower case, because loadURL compares it exactly: "JavaScript:x"
        // becomes "javascript:x".
        text = kJavaScriptPrefix + text.substr(std::string(kJavaScriptPrefix).size());
    } else if (!prefix.starts_with("http://") && !prefix.starts_with("https://")) {
        text = "http://" + text;
    }
    auto url = foundation::URL::make(text);
    if (!url || (!isScript && (!url->host() || url->host()->empty()))) {
        auto alert = appkit::Alert::make();
        alert->setMessageText(Localized("%@ is not a valid URL address.", text));
        addOKButton(*alert);
        alert->beginSheetModal(*_window, [](appkit::ModalResponse) {});
        return;
    }
    // A new page makes the requests still waiting from the old one pointless. A script stays on
    // the page, so its queue and current address are kept.
    if (!isScript) {
        UGECore::shared()->currentURL = *url;
        _resourceProcessor->clearProcessingQueue();
    }
    loadURL(*url);
}

void QZGuidedExtractionWindowController::reload(appkit::Control* sender) {
    // Loads whatever the address field holds now, including text edited since the last load, with
    // the same checks as go().
    go(sender);
}

void QZGuidedExtractionWindowController::_showProgress() {
    _progressBar->setHidden(false);
    _spinningProgressIndicator->startAnimation();
}

// MARK: - Back and forward

void QZGuidedExtractionWindowController::goBackOrForward(appkit::Control*) {
    if (!_webViewProvider) {
        return;
    }
    if (_navigationSegmentedControl->selectedSegment() == 0) {
        _webViewProvider->goBack();
    } else {
        _webViewProvider->goForward();
    }
}

// MARK: - User agents

void QZGuidedExtractionWindowController::_setUserAgent(const std::string& agent) {
    if (_webViewProvider) {
        _webViewProvider->setUserAgent(agent);
    }
    auto core = UGECore::shared();
    // `options` is a copy, so the changed agent takes effect only through setOptions.
    auto options = core->options();
    options.userAgent = agent;
    core->setOptions(options);
}

void QZGuidedExtractionWindowController::_showCustomUserAgentRow(bool shows) {
    _customUserAgentRow->setHidden(!shows);
}

void QZGuidedExtractionWindowController::toggleUserAgent(appkit::Control*) {
    std::string agent;
    switch (_userAgentSegmentedControl->selectedSegment()) {
    case 0:
        agent = QZUserAgent::defaultAgent;
        _showCustomUserAgentRow(false);
        break;
    case 1:
        agent = QZUserAgent::defaultMobile;
        _showCustomUserAgentRow(false);
        break;
    default:
        // The custom agent starts as the one the page uses now, so the user edits a working text
        // and not an empty field.
        _customUserAgentTextField->setStringValue(_webViewProvider ? _webViewProvider->userAgent() : "");
        agent = _customUserAgentTextField->stringValue();
        _showCustomUserAgentRow(true);
        break;
    }
    _setUserAgent(agent);
    if (_webViewProvider) {
        // The open page was fetched with the old agent, so it has to be loaded again.
        _webViewProvider->reload();
    }
}

void QZGuidedExtractionWindowController::changeCustomUserAgent(appkit::Control*) {
    auto item = _customUserAgentsPopUpButton->selectedItem();
    const auto* agent = item ? item->representedObjectAs<std::string>() : nullptr;
    // Nothing is selected, or the entry carries no agent, as with the "Presets" caption.
    if (!agent) {
        return;
    }
    _customUserAgentTextField->setStringValue(*agent);
    _setUserAgent(*agent);
    if (_webViewProvider) {
        _webViewProvider->reload();
    }
}

void QZGuidedExtractionWindowController::customUserAgentDidChange(appkit::Control*) {
    _setUserAgent(_customUserAgentTextField->stringValue());
    if (_webViewProvider) {
        _webViewProvider->reload();
    }
}

// Appends without clearing the menu, so a second call would list each preset twice.
void QZGuidedExtractionWindowController::_fillUserAgentPresets() {
    auto menu = _customUserAgentsPopUpButton->menu();
    for (const auto& preset : QZUserAgentPresets()) {
        auto item = std::make_shared<appkit::MenuItem>(std::string(preset.title));
        item->setRepresentedObject(std::string(preset.value));
        menu->addItem(item);
    }
}

void QZGuidedExtractionWindowController::_restoreUserAgent() {
    auto core = UGECore::shared();
    auto options = core->options();
    if (_webViewProvider) {
        _webViewProvider->setUserAgent(options.userAgent);
    }
    const auto& agent = options.userAgent;
    // The stored agent selects the control's state. Desktop needs no change to the controls, which
    // _buildInterface leaves on segment 0 with the custom row hidden. A stored preset of the
    // desktop or mobile group is replaced by that group's default; an agent in neither group
    // counts as custom.
    if (agent == QZUserAgent::defaultAgent || QZIsDesktopSafariPreset(agent)) {
        if (agent != QZUserAgent::defaultAgent) {
            // `agent` refers to this same string and changes with it, so the old text is gone from
            // here on.
            options.userAgent = QZUserAgent::defaultAgent;
            core->setOptions(options);
        }
    } else if (agent == QZUserAgent::defaultMobile || QZIsMobileSafariPreset(agent)) {
        if (agent != QZUserAgent::defaultMobile) {
            options.userAgent = QZUserAgent::defaultMobile;
            core->setOptions(options);
        }
        _userAgentSegmentedControl->setSelectedSegment(1);
        _showCustomUserAgentRow(false);
    } else {
        _customUserAgentTextField->setStringValue(_webViewProvider ? _webViewProvider->userAgent() : agent);
        _userAgentSegmentedControl->setSelectedSegment(2);
        _showCustomUserAgentRow(true);
    }
}

// MARK: - Reports of the page view

void QZGuidedExtractionWindowController::webViewDidCommitMainFrameLoad(
    const std::optional<foundation::URL>& to, const std::optional<foundation::URL>&) {
    _updateExtractedLinksButtonBadges();
    // A blank page leaves the field empty, so its placeholder shows instead of "about:blank".
    _addressTextField->setStringValue(!to || isAboutBlank(to) ? std::string() : to->absoluteString());
    _showProgress();
    // The committed address can differ from the requested one, for example after a redirect or a
    // clicked link, so it is taken over here again.
    UGECore::shared()->currentURL = to;
    updateNavigationSegments();

    const auto* site = to ? QZDownloader::downloaderClass(*to) : nullptr;
    // `site` is set only if there is an address, so `*to` may be used below this return.
    if (!site || site->suppressesGuidedExtractionWarning) {
        _setSupportedSiteWarningCollapsed(true);
        return;
    }
    if (!QZPreferences::shared()->boolean(kDontShowWarningKey, false)) {
        QZLog("URL " + QZRedactedURLString(*to) + " is supported by " + site->className +
              ", will be showing a warning.");
        _setSupportedSiteWarningCollapsed(false);
    } else {
        QZLog("Will not be showing a warning as it's suppressed by the user.");
        // Collapses explicitly, because the banner may still be open from the previous page.
        _setSupportedSiteWarningCollapsed(true);
    }
}

void QZGuidedExtractionWindowController::webViewDidFinishMainFrameLoad() {
    _progressBar->setHidden(true);
    _spinningProgressIndicator->stopAnimation();
    updateNavigationSegments();
}

void QZGuidedExtractionWindowController::webViewDidFailMainFrameLoad(const foundation::Error& error) {
    QZLog("The page could not be loaded: " + error.description);
    // A failed load ends like a finished one, so the progress display does not keep running.
    webViewDidFinishMainFrameLoad();
}

void QZGuidedExtractionWindowController::updateLoadProgress(double fraction) {
    _progressBar->setDoubleValue(fraction);
}

// MARK: - The supported-site banner

void QZGuidedExtractionWindowController::_setSupportedSiteWarningCollapsed(bool collapsed) {
    _supportedSiteWarningView->setCollapsed(collapsed, false);
}

void QZGuidedExtractionWindowController::dontShowWarningAgain(appkit::Control*) {
    // Stores the choice for later pages; the banner already open has to be closed separately, on
    // the next line.
    QZPreferences::shared()->perform([] { QZPreferences::shared()->setBoolean(true, kDontShowWarningKey); });
    _setSupportedSiteWarningCollapsed(true);
}

void QZGuidedExtractionWindowController::hideWarning(appkit::Control*) {
    // Nothing is stored, so the banner can return with the next committed page.
    _setSupportedSiteWarningCollapsed(true);
}

void QZGuidedExtractionWindowController::showMoreWarningInformation(appkit::Control*) {
    (void)HelpBookManager::shared()->openPage("overview", "html");
}
