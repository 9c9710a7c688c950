#pragma once
// Lets the user log in to a site before a download is tried again. The login
// page opens in the user's own browser (through a settable opener: the
// application plugs in its workspace, tests record) and the helper then asks
// whether the user has logged in (through a settable confirmation, by default
// a question through UIRequestManager). There is no built-in browser here, so
// nothing of the login session (cookies) comes back: the answer only says
// whether the user confirmed.
//
// runModal may be called from any thread; the question runs on the main
// thread, and a caller elsewhere waits for it.
#include "platform/foundation/URL.h"

#include <functional>
#include <optional>
#include <string>

class QZLoginHelper final {
public:
    struct Configuration {
        // The question asked once the page is open; by default it names the
        // site's host.
        std::optional<std::string> message;
        std::optional<std::string> informativeText;

        // Configuration.default
        static Configuration defaultConfiguration() { return {}; }
    };

    QZLoginHelper(foundation::URL url, std::optional<foundation::URL> originalURL,
                  Configuration configuration = Configuration::defaultConfiguration());

    [[nodiscard]] const foundation::URL& url() const { return _url; }
    // The link whose download needs the login, when it is not the login page.
    [[nodiscard]] const std::optional<foundation::URL>& originalURL() const { return _originalURL; }
    [[nodiscard]] const Configuration& configuration() const { return _configuration; }

    // Opens the page and answers whether the user confirmed the login. In
    // automated mode, unless `overrideAutomatedMode`, nothing is opened or
    // asked: the login is recorded in the suppressed-actions log and the
    // answer is false. A page that cannot be opened answers false.
    bool runModal(bool overrideAutomatedMode = false);

    // The seams. Both run on the main thread.
    using BrowserOpener = std::function<bool(const foundation::URL&)>;
    using Confirmation = std::function<bool(const QZLoginHelper&)>;
    // None restores the default (UIRequestManager's openURL).
    static void setBrowserOpener(BrowserOpener opener);
    // None restores the default (a question through UIRequestManager).
    static void setConfirmation(Confirmation confirmation);

    // The default question's texts.
    [[nodiscard]] std::string confirmationMessage() const;
    [[nodiscard]] std::string confirmationInformativeText() const;

private:
    foundation::URL _url;
    std::optional<foundation::URL> _originalURL;
    Configuration _configuration;
};
