/*
 * Shows the proxy settings as controls and turns them back into one optional record in
 * QZPrefs::proxy, where an empty optional stands for no proxy. loadView() builds the controls once
 * and keeps weak outlets to them; loadPreferences() fills them and savePreferences() reads them
 * back after checking host and port. Between those two, the check box and the kind menu only show
 * or hide parts of the pane. The menu's positions are shared knowledge: loading, saving and the
 * visibility of the user fields all go by them.
 */
#include "app/src/ui/preferences/QZNetworkPreferencesViewController.h"

#include "app/src/ui/preferences/QZPaneLayout.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/QZCore/HelpBookManager.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCoreUI/AppKitExtensions.h"

#include "platform/appkit/Font.h"

namespace {

constexpr double kWidth = 520;
constexpr std::int64_t kLargestPort = 65535;

// The default width of 90 is shared by the first labels of the nested layouts, so their fields all
// begin at x = 90 + 8 = 98.
std::shared_ptr<appkit::TextField> label(const std::string& text, double width = 90) {
    auto field = appkit::TextField::labelWithString(text);
    field->setFrame({0, 0, width, 22});
    return field;
}

// The width given here counts in rows of several views, where QZPaneLayout takes a view's width
// from its frame when the row names none.
std::shared_ptr<appkit::TextField> field(const char* outlet, double width) {
    auto text = appkit::TextField::textFieldWithString("");
    text->setIdentifier(outlet);
    text->setFrame({0, 0, width, 22});
    return text;
}

} // namespace

QZNetworkPreferencesViewController::QZNetworkPreferencesViewController()
    : QZPreferencePaneViewController("QZNetworkPreferencesViewController") {}

std::string QZNetworkPreferencesViewController::paneName() const {
    return Localized("Proxy Server");
}

void QZNetworkPreferencesViewController::loadView() {
    auto self = std::static_pointer_cast<QZNetworkPreferencesViewController>(shared_from_this());
    using Self = QZNetworkPreferencesViewController;
    // The nested layouts get the width inside the outer margins, 520 - 2 * 20 = 480, and a margin
    // of 0 of their own. With the default margin their rows would be indented twice.
    const double inner = kWidth - 2 * QZPaneLayout::kMargin;

    auto use = appkit::Button::checkbox(Localized("Use a proxy server"));
    use->setIdentifier("_useProxyButton");
    use->setTargetAction(self, "toggleUseProxy:", &Self::toggleUseProxy);

    auto kind = std::make_shared<appkit::PopUpButton>();
    kind->setIdentifier("_proxyTypePopUpButton");
    // The order matters: position 0 is HTTP and 1 is SOCKS5 wherever the selected index is read or
    // set. A new kind must be added to those places too.
    kind->addItems({Localized("HTTP"), Localized("SOCKS5")});
    kind->setFrame({0, 0, 140, 26});
    kind->setTargetAction(self, "proxyTypeDidChange:", &Self::proxyTypeDidChange);
    auto host = field("_proxyHostTextField", 220);
    host->setPlaceholderString("proxy.example.com");
    auto port = field("_proxyPortTextField", 70);
    port->setPlaceholderString("8080");
    QZPaneLayout configurationLayout(inner, 0);
    configurationLayout.addRow({label(Localized("Kind:")), kind});
    // Laid out from the left, the four views start at 0, 98, 326 and 374 and end at 444, so they
    // fit into the 480 points. Wider fields must keep that sum in mind.
    configurationLayout.addRow({label(Localized("Host:")), host, label(Localized("Port:"), 40), port});
    auto configuration = configurationLayout.finish();
    configuration->setIdentifier("_proxyConfigurationView");

    auto user = field("_proxyUsernameTextField", 220);
    auto password = field("_proxyPasswordTextField", 220);
    password->setSecure(true);
    QZPaneLayout userLayout(inner, 0);
    userLayout.addRow({label(Localized("User name:")), user});
    userLayout.addRow({label(Localized("Password:")), password});
    auto userConfiguration = userLayout.finish();
    userConfiguration->setIdentifier("_proxyUserConfigurationView");

    auto info = appkit::TextField::labelWithString(Localized(
        "Kestro connects to every site directly. Turn on a proxy server only when your network needs "
        "one; the settings of your network administrator tell its kind, host and port."));
    info->setFont(appkit::Font::systemFont(appkit::Font::smallSystemFontSize()));
    info->setMaximumNumberOfLines(0);
    info->setFrame({0, 0, inner, 44});
    info->setIdentifier("_proxyInfoView");

    QZPaneLayout layout(kWidth);
    // The order of these calls is the order from top to bottom. finish() gives each view a fixed
    // frame, so a part hidden later leaves its space blank and the rows below stay where they are.
    layout.add(use);
    layout.add(configuration);
    layout.add(userConfiguration);
    layout.add(info);

    // The outlets are weak and do not keep the controls alive, which is why the other methods lock
    // each one and allow for it being gone.
    _useProxyButton = use;
    _proxyConfigurationView = configuration;
    _proxyInfoView = info;
    _proxyUserConfigurationView = userConfiguration;
    _proxyTypePopUpButton = kind;
    _proxyHostTextField = host;
    _proxyPortTextField = port;
    _proxyUsernameTextField = user;
    _proxyPasswordTextField = password;
    setView(layout.finish());
    // Until a load says otherwise there is no proxy.
    configuration->setHidden(true);
    userConfiguration->setHidden(true);
}

// The configuration and the explanatory text are opposites: exactly one is shown, by the state of
// the check box. A missing box counts as off.
void QZNetworkPreferencesViewController::updateConfigurationVisibility() {
    auto use = _useProxyButton.lock();
    const bool on = use && isOn(use->state());
    if (auto view = _proxyConfigurationView.lock()) {
        view->setHidden(!on);
    }
    if (auto view = _proxyInfoView.lock()) {
        view->setHidden(on);
    }
}

// Goes by the kind menu alone and does not look at the check box, so loadPreferences() hides the
// user fields itself when there is no proxy. A missing menu counts as HTTP, which has no user
// fields.
void QZNetworkPreferencesViewController::updateUserConfigurationVisibility() {
    auto kind = _proxyTypePopUpButton.lock();
    if (auto view = _proxyUserConfigurationView.lock()) {
        view->setHidden(!kind || kind->indexOfSelectedItem() == 0);
    }
}

void QZNetworkPreferencesViewController::loadPreferences() {
    // The outlets are set only in loadView(); without the view each lock below would fail and
    // nothing would be filled in.
    loadViewIfNeeded();
    const auto proxy = QZPrefs::proxy.get();
    if (auto use = _useProxyButton.lock()) {
        use->setState(proxy ? appkit::ControlStateValue::on : appkit::ControlStateValue::off);
    }
    updateConfigurationVisibility();
    if (!proxy) {
        if (auto view = _proxyUserConfigurationView.lock()) {
            view->setHidden(true);
        }
        // Host, port, kind and credentials are left as they are in the controls; only the box and
        // the visibility follow a missing proxy.
        return;
    }
    if (auto host = _proxyHostTextField.lock()) {
        host->setStringValue(proxy->host.host);
    }
    if (auto port = _proxyPortTextField.lock()) {
        port->setIntegerValue(proxy->host.port);
    }
    if (auto kind = _proxyTypePopUpButton.lock()) {
        kind->selectItem(proxy->kind >= QZProxyConfiguration::socks5 ? 1L : 0L);
    }
    // Must come after the menu's selection is set, since it reads the selected index.
    updateUserConfigurationVisibility();
    auto user = _proxyUsernameTextField.lock();
    auto password = _proxyPasswordTextField.lock();
    // Both fields are written even without credentials, so that text from an earlier load does not
    // remain.
    if (user && password) {
        user->setStringValue(proxy->credentials ? proxy->credentials->user : std::string());
        password->setStringValue(proxy->credentials ? proxy->credentials->password : std::string());
    }
}

// Reads the controls, not the earlier record, so each save builds the whole record anew. If a main
// control is gone it returns before touching the preference, and the stored proxy stays.
void QZNetworkPreferencesViewController::savePreferences() {
    auto use = _useProxyButton.lock();
    auto host = _proxyHostTextField.lock();
    auto port = _proxyPortTextField.lock();
    auto kind = _proxyTypePopUpButton.lock();
    if (!use || !host || !port || !kind) {
        return;
    }
    const bool wasOn = isOn(use->state());
    const std::int64_t portNumber = port->integerValue();
    // A port outside 1-65535 cannot be reached, so it counts as none.
    if (!wasOn || host->stringValue().empty() || portNumber < 1 || portNumber > kLargestPort) {
        QZPrefs::proxy = std::nullopt;
        // The box was on but nothing usable was entered: turn it off so that the pane shows what
        // was stored.
        if (wasOn) {
            use->setState(appkit::ControlStateValue::off);
            updateConfigurationVisibility();
        }
        return;
    }
    QZProxyConfiguration record;
    record.kind =
        kind->indexOfSelectedItem() == 1 ? QZProxyConfiguration::socks5 : QZProxyConfiguration::http;
    record.host = {host->stringValue(), portNumber};
    // Only the kind that shows the user name and password uses them; text
    // left in the hidden fields of the other kind is not saved.
    auto user = _proxyUsernameTextField.lock();
    auto password = _proxyPasswordTextField.lock();
    // Credentials need both texts. A user name with an empty password leaves the record without
    // credentials.
    if (record.kind == QZProxyConfiguration::socks5 && user && password && !user->stringValue().empty() &&
        !password->stringValue().empty()) {
        record.credentials = QZProxyConfiguration::Credentials{password->stringValue(), user->stringValue()};
    }
    QZPrefs::proxy = std::optional<QZProxyConfiguration>(record);
}

// Runs after the click has changed the box, so the state read here is the new one. Only turning
// the proxy on asks for confirmation; turning it off goes straight to the visibility update.
void QZNetworkPreferencesViewController::toggleUseProxy(appkit::Control&) {
    auto use = _useProxyButton.lock();
    if (!use) {
        return;
    }
    if (isOn(use->state())) {
        auto alert = appkit::Alert::make();
        alert->setMessageText(
            Localized("Misconfiguring the proxy server settings may lead to unexpected behavior "
                      "and inability to download anything."));
        alert->setInformativeText(
            Localized("Unless you know what you are doing, do not enable this option."));
        alert->addButton(Localized("Continue"));
        addCancelButton(*alert);
        alert->setShowsHelp(true);
        alert->setDelegate(std::static_pointer_cast<QZNetworkPreferencesViewController>(shared_from_this()));
        // Only the first button added, Continue, accepts; every other result puts the box back to
        // off. The visibility needs no update then, because it has not yet been changed for this
        // click.
        if (alert->runModal() != appkit::alertFirstButtonReturn) {
            use->setState(appkit::ControlStateValue::off);
            return;
        }
    }
    updateConfigurationVisibility();
}

void QZNetworkPreferencesViewController::proxyTypeDidChange(appkit::Control&) {
    updateUserConfigurationVisibility();
}

bool QZNetworkPreferencesViewController::alertShowHelp(appkit::Alert&) {
    HelpBookManager::shared()->openPage("preferences", "html");
    return true;
}
