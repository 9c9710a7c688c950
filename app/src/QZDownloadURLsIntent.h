#pragma once
// The shortcut "download these links": the intent with its parameters, its
// response and the protocol of its handler (the companions the intent
// definition generates). Each link is queued with the intent's
// post-processing choice and, when given, into its destination folder.
#include "app/src/QZPostprocessing.h"

#include "platform/foundation/URL.h"
#include "platform/intents/Intent.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QZDownloadURLsIntent final : public intents::Intent {
public:
    std::optional<std::vector<foundation::URL>> urls;
    QZPostprocessing postprocessing = QZPostprocessing::followPreference;
    // Its file URL is the destination folder.
    std::optional<intents::File> destination;

protected:
    [[nodiscard]] std::string className() const override { return "QZDownloadURLsIntent"; }
    [[nodiscard]] std::string parameterDescription() const override;
};

// The standard codes of a custom intent's response.
enum class QZDownloadURLsIntentResponseCode : std::int64_t {
    unspecified = 0,
    ready = 1,
    continueInApp = 2,
    inProgress = 3,
    success = 4,
    failure = 5,
    failureRequiringAppLaunch = 6,
};

class QZDownloadURLsIntentResponse final : public intents::IntentResponse {
public:
    QZDownloadURLsIntentResponse() = default;
    // init(code:userActivity:)
    QZDownloadURLsIntentResponse(QZDownloadURLsIntentResponseCode code,
                                 std::optional<intents::UserActivity> userActivity)
        : intents::IntentResponse(std::move(userActivity)), code(code) {}

    QZDownloadURLsIntentResponseCode code = QZDownloadURLsIntentResponseCode::unspecified;
};

// "handleDownloadURLs:completion:": the completion runs exactly once.
class QZDownloadURLsIntentHandling {
public:
    virtual ~QZDownloadURLsIntentHandling() = default;
    virtual void handle(const QZDownloadURLsIntent& intent,
                        std::function<void(QZDownloadURLsIntentResponse)> completion) = 0;
};
