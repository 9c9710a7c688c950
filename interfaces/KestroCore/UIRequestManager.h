#pragma once
// How the engine asks the person at the computer something or tells them
// something. The engine never builds windows itself: it hands a request to
// UIRequestManager::shared(), which runs it on the main thread through the
// installed feedback provider. The application installs
// KestroCoreUIProvider::shared() at start-up and plugs its alert presenter,
// notice presenter and workspace into that provider's seams.
//
// Automated mode (the preference runInAutomatedMode) shows nothing unless a
// request overrides it: the request then gets its default answer at once, and
// when the request names the action it stands for, that action is recorded
// in the suppressed-actions log for the user to review later.
#include "interfaces/KestroCore/SuppressedActionsLogManager.h"

#include "platform/foundation/URL.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// A modal question. Buttons answer 1000, 1001, … in the order given.
struct QZUIAlertRequest {
    std::string message;
    std::string informativeText;
    std::vector<std::string> buttons;
    // A "do not show again" check box with this title, when set.
    std::optional<std::string> suppressionButtonTitle;
    // The answer when the request cannot be shown (no provider, no presenter,
    // automated mode).
    int defaultResponse = 1000;
    bool isCritical = false;
};

struct QZUIAlertResponse {
    int response = 1000;
    bool suppressionButtonChecked = false;
    // False when nobody was asked and the default answer was given.
    bool wasShown = false;
};

// A modal question that wants a line of text.
struct QZUITextRequest {
    std::string message;
    std::string informativeText;
    std::string initialText;
    bool isSecure = false;
};

// What the engine needs from the user interface. Every call arrives on the
// main thread; the modal ones return when the user has answered.
class UIFeedbackProvider {
public:
    virtual ~UIFeedbackProvider() = default;
    virtual QZUIAlertResponse runAlert(const QZUIAlertRequest& request) = 0;
    // A short notice that needs no answer.
    virtual void showMessage(const std::string& message, const std::string& informativeText) = 0;
    // None when the user cancelled.
    virtual std::optional<std::string> askForText(const QZUITextRequest& request) = 0;
    // Opens a link in the user's browser; false when it could not.
    virtual bool openURL(const foundation::URL& url) = 0;
};

// The engine's own provider: routes each request to the seam the application
// plugged in. Without a seam a request is logged and gets its default answer.
class KestroCoreUIProvider final : public UIFeedbackProvider {
public:
    static std::shared_ptr<KestroCoreUIProvider> shared();

    using AlertPresenter = std::function<QZUIAlertResponse(const QZUIAlertRequest&)>;
    using MessagePresenter =
        std::function<void(const std::string& message, const std::string& informativeText)>;
    using TextPresenter = std::function<std::optional<std::string>(const QZUITextRequest&)>;
    using URLOpener = std::function<bool(const foundation::URL&)>;

    // Main thread.
    void setAlertPresenter(AlertPresenter presenter) { _alertPresenter = std::move(presenter); }
    void setMessagePresenter(MessagePresenter presenter) { _messagePresenter = std::move(presenter); }
    void setTextPresenter(TextPresenter presenter) { _textPresenter = std::move(presenter); }
    void setURLOpener(URLOpener opener) { _urlOpener = std::move(opener); }

    QZUIAlertResponse runAlert(const QZUIAlertRequest& request) override;
    void showMessage(const std::string& message, const std::string& informativeText) override;
    std::optional<std::string> askForText(const QZUITextRequest& request) override;
    bool openURL(const foundation::URL& url) override;

private:
    AlertPresenter _alertPresenter;
    MessagePresenter _messagePresenter;
    TextPresenter _textPresenter;
    URLOpener _urlOpener;
};

// How one request treats automated mode.
struct QZUIRequestOptions {
    // Show the request even in automated mode.
    bool overrideAutomatedMode = false;
    // The action this request stands for; recorded in the suppressed-actions
    // log when automated mode skips the request.
    std::optional<SuppressedAction::Kind> suppressedActionKind;
    std::optional<foundation::URL> suppressedActionURL;
};

class UIRequestManager final : public std::enable_shared_from_this<UIRequestManager> {
public:
    static std::shared_ptr<UIRequestManager> shared();

    // Held weakly: the provider is owned by whoever made it (the shared one
    // by its class).
    void setFeedbackProvider(const std::shared_ptr<UIFeedbackProvider>& provider);
    [[nodiscard]] std::shared_ptr<UIFeedbackProvider> feedbackProvider() const;

    using Options = QZUIRequestOptions;

    // The requests below may be made from any thread: they run on the main
    // thread, and a caller elsewhere waits for the answer (so a worker must
    // never hold anything the main thread waits for while it asks).
    QZUIAlertResponse runAlert(const QZUIAlertRequest& request, const Options& options = {});
    // A yes-or-no question: true when the first button was chosen.
    bool askUser(const std::string& message, const std::string& informativeText,
                 const std::string& confirmButton, const std::string& cancelButton,
                 const Options& options = {});
    std::optional<std::string> askForText(const QZUITextRequest& request, const Options& options = {});
    // Returns at once; the notice is shown on the main thread (never in
    // automated mode unless overridden).
    void showMessage(const std::string& message, const std::string& informativeText,
                     const Options& options = {});
    bool openURL(const foundation::URL& url, const Options& options = {});

    // Whether a request with these options is skipped now (main thread).
    [[nodiscard]] bool isSuppressed(const Options& options) const;

private:
    // On the main thread: false (and the action recorded) when automated mode
    // skips the request.
    bool mayShow(const Options& options, const std::string& what) const;

    mutable std::mutex _mutex;
    std::weak_ptr<UIFeedbackProvider> _provider;
};
