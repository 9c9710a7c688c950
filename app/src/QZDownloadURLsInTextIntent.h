#pragma once
// The shortcut "download the links in this text": the intent with its
// parameters, its response and the protocol of its handler (the companions
// the intent definition generates). Every link found in the text is queued
// with the intent's post-processing choice and, when given, into its
// destination folder.
#include "app/src/QZPostprocessing.h"

#include "platform/intents/Intent.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QZDownloadURLsInTextIntent final : public intents::Intent {
public:
    std::optional<std::string> text;
    QZPostprocessing postprocessing = QZPostprocessing::followPreference;
    // Its file URL is the destination folder.
    std::optional<intents::File> destination;

protected:
    [[nodiscard]] std::string className() const override { return "QZDownloadURLsInTextIntent"; }
    [[nodiscard]] std::string parameterDescription() const override;
};

// The standard codes of a custom intent's response.
enum class QZDownloadURLsInTextIntentResponseCode : std::int64_t {
    unspecified = 0,
    ready = 1,
    continueInApp = 2,
    inProgress = 3,
    success = 4,
    failure = 5,
    failureRequiringAppLaunch = 6,
};

class QZDownloadURLsInTextIntentResponse final : public intents::IntentResponse {
public:
    QZDownloadURLsInTextIntentResponse() = default;
    // init(code:userActivity:)
    QZDownloadURLsInTextIntentResponse(QZDownloadURLsInTextIntentResponseCode code,
                                       std::optional<intents::UserActivity> userActivity)
        : intents::IntentResponse(std::move(userActivity)), code(code) {}

    QZDownloadURLsInTextIntentResponseCode code = QZDownloadURLsInTextIntentResponseCode::unspecified;
};

// "handleDownloadURLsInText:completion:": the completion runs exactly once.
class QZDownloadURLsInTextIntentHandling {
public:
    virtual ~QZDownloadURLsInTextIntentHandling() = default;
    virtual void handle(const QZDownloadURLsInTextIntent& intent,
                        std::function<void(QZDownloadURLsInTextIntentResponse)> completion) = 0;
};
