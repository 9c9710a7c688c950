#pragma once
// The "Proxy Server" settings pane: whether the engine's connections go
// through a proxy, its kind (HTTP, or SOCKS5 with an optional user name and
// password), host and port. Turning the proxy on asks first, with a help
// button. Nothing is stored until the settings window asks the pane to save;
// the running queue then connects through the new proxy. The password is
// masked in its field and kept out of the preferences file (the engine's
// credentials file, readable by the user alone).
//
// Controls are found by their outlet's name as their identifier. Main thread.
#include "interfaces/QZCoreUI/QZPreferencePaneViewController.h"

#include "platform/appkit/Alert.h"
#include "platform/appkit/Button.h"
#include "platform/appkit/PopUpButton.h"
#include "platform/appkit/TextField.h"

#include <memory>
#include <optional>
#include <string>

class QZNetworkPreferencesViewController final : public QZPreferencePaneViewController,
                                                 public appkit::AlertDelegate {
public:
    static constexpr const char* kPaneIdentifier = "QZNetworkPreferencesViewController";

    QZNetworkPreferencesViewController();

    [[nodiscard]] std::string paneName() const override;
    [[nodiscard]] std::optional<std::string> paneIcon() const override { return "Proxy"; }
    [[nodiscard]] std::string paneIdentifier() const override { return kPaneIdentifier; }

    void loadPreferences() override;
    void savePreferences() override;

    void toggleUseProxy(appkit::Control& sender);
    void proxyTypeDidChange(appkit::Control& sender);
    // The confirmation's help button: opens the help page "preferences".
    bool alertShowHelp(appkit::Alert& alert) override;

protected:
    void loadView() override;

private:
    void updateConfigurationVisibility();
    void updateUserConfigurationVisibility();

    std::weak_ptr<appkit::Button> _useProxyButton;
    std::weak_ptr<appkit::View> _proxyConfigurationView;
    std::weak_ptr<appkit::View> _proxyInfoView;
    std::weak_ptr<appkit::View> _proxyUserConfigurationView;
    std::weak_ptr<appkit::PopUpButton> _proxyTypePopUpButton;
    std::weak_ptr<appkit::TextField> _proxyHostTextField;
    std::weak_ptr<appkit::TextField> _proxyPortTextField;
    std::weak_ptr<appkit::TextField> _proxyUsernameTextField;
    std::weak_ptr<appkit::TextField> _proxyPasswordTextField;
};
