/*
 * Runs the login step in two stages: it opens the page, then asks for a confirmation. The opener
 * and the confirmation are process-wide settings under one mutex, while the URLs and texts belong
 * to each helper. runModal copies both settings, moves to the main thread, and answers true only
 * if the page opened and the user confirmed.
 */
#include "interfaces/KestroCore/QZLoginHelper.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/KestroCore/SuppressedActionsLogManager.h"
#include "interfaces/KestroCore/UIRequestManager.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCore/QZLog.h"
#include "platform/foundation/RunLoop.h"

#include <mutex>

namespace {

// Guards the two functions below, which may be replaced while a helper on another thread reads
// them.
std::mutex gSeamMutex;
QZLoginHelper::BrowserOpener gOpener;
QZLoginHelper::Confirmation gConfirmation;

} // namespace

QZLoginHelper::QZLoginHelper(foundation::URL url, std::optional<foundation::URL> originalURL,
                             Configuration configuration)
    : _url(std::move(url)), _originalURL(std::move(originalURL)), _configuration(std::move(configuration)) {}

void QZLoginHelper::setBrowserOpener(BrowserOpener opener) {
    std::lock_guard lock(gSeamMutex);
    gOpener = std::move(opener);
}

void QZLoginHelper::setConfirmation(Confirmation confirmation) {
    std::lock_guard lock(gSeamMutex);
    gConfirmation = std::move(confirmation);
}

std::string QZLoginHelper::confirmationMessage() const {
    if (_configuration.message) {
        return *_configuration.message;
    }
    return Localized("Log in to %@ in your browser.", _url.host().value_or(_url.absoluteString()));
}

std::string QZLoginHelper::confirmationInformativeText() const {
    if (_configuration.informativeText) {
        return *_configuration.informativeText;
    }
    return Localized(
        "The login page has been opened in your browser. When you have logged in, click Continue.");
}

bool QZLoginHelper::runModal(bool overrideAutomatedMode) {
    BrowserOpener opener;
    Confirmation confirmation;
    {
        // Copies are taken so that the lock is released before either function runs. A callback
        // that itself calls setBrowserOpener would otherwise deadlock, since std::mutex is not
        // recursive.
        std::lock_guard lock(gSeamMutex);
        opener = gOpener;
        confirmation = gConfirmation;
    }
    bool confirmed = false;
    // The lambda writes to locals by reference, which relies on onMain returning only after it has
    // run. Each early return inside leaves confirmed false.
    foundation::onMain([&] {
        if (!overrideAutomatedMode && QZPrefs::runInAutomatedMode) {
            // The entry names the link that needed the login, or the login page when no such link
            // was given.
            SuppressedActionsLogManager::shared()->add(
                SuppressedAction::Kind::loginPrompt, _originalURL.value_or(_url),
                "Login prompt for " + _url.host().value_or(_url.absoluteString()));
            return;
        }
        QZUIRequestOptions options;
        options.overrideAutomatedMode = true; // decided above
        // The same options serve the default question below, so both requests carry the override.
        bool opened = opener ? opener(_url) : UIRequestManager::shared()->openURL(_url, options);
        if (!opened) {
            QZLog("Failed to open the login page " + _url.absoluteString());
            return;
        }
        if (confirmation) {
            confirmed = confirmation(*this);
        } else {
            confirmed =
                UIRequestManager::shared()->askUser(confirmationMessage(), confirmationInformativeText(),
                                                    Localized("Continue"), Localized("Cancel"), options);
        }
    });
    return confirmed;
}
