/*
 * Passes the engine's questions and notices to the application in two steps. UIRequestManager
 * settles on the main thread whether automated mode skips a request, then looks up the provider;
 * KestroCoreUIProvider calls the matching presenter or falls back when none is set. Requests with
 * an answer block the caller through onMainReturning, while notices are queued and forgotten. The
 * mutex covers just the provider reference and is released before the provider is called, so a
 * long modal question does not hold it.
 */
#include "interfaces/KestroCore/UIRequestManager.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/QZCore/QZLog.h"
#include "platform/foundation/RunLoop.h"

// MARK: - KestroCoreUIProvider

std::shared_ptr<KestroCoreUIProvider> KestroCoreUIProvider::shared() {
    // A function-local static is built once even when threads race here, and it keeps the provider
    // alive, so the manager's weak reference to it does not lapse while the program runs.
    static const auto instance = std::make_shared<KestroCoreUIProvider>();
    return instance;
}

QZUIAlertResponse KestroCoreUIProvider::runAlert(const QZUIAlertRequest& request) {
    if (!_alertPresenter) {
        QZLog("No alert presenter; answering \"" + request.message + "\" with its default.");
        return {request.defaultResponse, false, false};
    }
    auto response = _alertPresenter(request);
    // Set here whatever the presenter filled in, because askUser takes an answer as a yes only
    // when this flag is true.
    response.wasShown = true;
    return response;
}

void KestroCoreUIProvider::showMessage(const std::string& message, const std::string& informativeText) {
    if (!_messagePresenter) {
        QZLog("No notice presenter; not shown: " + message);
        return;
    }
    _messagePresenter(message, informativeText);
}

std::optional<std::string> KestroCoreUIProvider::askForText(const QZUITextRequest& request) {
    if (!_textPresenter) {
        QZLog("No text presenter; not asked: " + request.message);
        return std::nullopt;
    }
    return _textPresenter(request);
}

bool KestroCoreUIProvider::openURL(const foundation::URL& url) {
    if (!_urlOpener) {
        QZLog("No browser to open " + url.absoluteString());
        return false;
    }
    return _urlOpener(url);
}

// MARK: - UIRequestManager

namespace {

// Runs `work` on the main thread and hands back its result.
template <class R> R onMainReturning(const std::function<R()>& work) {
    // Work requested on the main thread runs in place, so the caller does not wait for its own
    // queue.
    if (foundation::RunLoop::main().isMainThread()) {
        return work();
    }
    // The optional spares R a default constructor. The lambda writes to this local by reference,
    // so reading the result relies on onMain returning only after the work has run.
    std::optional<R> result;
    foundation::onMain([&] { result = work(); });
    return std::move(*result);
}

} // namespace

std::shared_ptr<UIRequestManager> UIRequestManager::shared() {
    // The instance must be owned by a shared_ptr, since showMessage calls shared_from_this.
    static const auto instance = std::make_shared<UIRequestManager>();
    return instance;
}

void UIRequestManager::setFeedbackProvider(const std::shared_ptr<UIFeedbackProvider>& provider) {
    std::lock_guard lock(_mutex);
    _provider = provider;
}

std::shared_ptr<UIFeedbackProvider> UIRequestManager::feedbackProvider() const {
    std::lock_guard lock(_mutex);
    // The strong reference handed out keeps the provider alive for the length of the caller's
    // request, even if another one is installed meanwhile.
    return _provider.lock();
}

bool UIRequestManager::isSuppressed(const Options& options) const {
    return !options.overrideAutomatedMode && QZPrefs::runInAutomatedMode;
}

bool UIRequestManager::mayShow(const Options& options, const std::string& what) const {
    if (!isSuppressed(options)) {
        return true;
    }
    // Both the kind and the address are needed for a record; with one of them missing the request
    // is just logged.
    if (options.suppressedActionKind && options.suppressedActionURL) {
        SuppressedActionsLogManager::shared()->add(*options.suppressedActionKind,
                                                   *options.suppressedActionURL, what);
    } else {
        QZLog("Automated mode: not shown: " + what);
    }
    return false;
}

QZUIAlertResponse UIRequestManager::runAlert(const QZUIAlertRequest& request, const Options& options) {
    return onMainReturning<QZUIAlertResponse>([&]() -> QZUIAlertResponse {
        // Checked before the provider is looked up, so a skipped action is recorded even when no
        // provider is installed.
        if (!mayShow(options, request.message)) {
            return {request.defaultResponse, false, false};
        }
        auto provider = feedbackProvider();
        if (!provider) {
            QZLog("No user-interface provider; answering \"" + request.message + "\" with its default.");
            return {request.defaultResponse, false, false};
        }
        return provider->runAlert(request);
    });
}

bool UIRequestManager::askUser(const std::string& message, const std::string& informativeText,
                               const std::string& confirmButton, const std::string& cancelButton,
                               const Options& options) {
    QZUIAlertRequest request;
    request.message = message;
    request.informativeText = informativeText;
    request.buttons = {confirmButton, cancelButton};
    // The cancel button is second and so answers 1001; with that as the default, a question nobody
    // saw counts as a no.
    request.defaultResponse = 1001;
    auto response = runAlert(request, options);
    return response.wasShown && response.response == 1000;
}

std::optional<std::string> UIRequestManager::askForText(const QZUITextRequest& request,
                                                        const Options& options) {
    return onMainReturning<std::optional<std::string>>([&]() -> std::optional<std::string> {
        if (!mayShow(options, request.message)) {
            return std::nullopt;
        }
        auto provider = feedbackProvider();
        // An empty result covers a cancelled question, a skipped one and a missing provider alike.
        return provider ? provider->askForText(request) : std::nullopt;
    });
}

void UIRequestManager::showMessage(const std::string& message, const std::string& informativeText,
                                   const Options& options) {
    auto self = shared_from_this();
    // Queued even from the main thread, so automated mode and the provider are read when the
    // notice's turn comes. The texts and options are captured by copy because the caller has
    // returned by then.
    foundation::DispatchQueue::main().async([self, message, informativeText, options] {
        if (!self->mayShow(options, message)) {
            return;
        }
        if (auto provider = self->feedbackProvider()) {
            provider->showMessage(message, informativeText);
        }
    });
}

bool UIRequestManager::openURL(const foundation::URL& url, const Options& options) {
    return onMainReturning<bool>([&]() -> bool {
        if (!mayShow(options, "Open " + url.absoluteString())) {
            return false;
        }
        auto provider = feedbackProvider();
        return provider && provider->openURL(url);
    });
}
