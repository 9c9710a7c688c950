#pragma once
// The handler of both download intents. It talks to the engine directly (the
// intake gate's refusals and site warnings do not apply): links the history
// says to skip are left out, links a built-in site claims become downloaders
// at once, and the rest go to the engine's link processing, all with the
// intent's destination and post-processing. The queue work runs on the main
// thread, where the engine's queue lives; the completion follows it there.
#include "app/src/QZAppDelegate.h"
#include "app/src/QZDownloadURLsInTextIntent.h"
#include "app/src/QZDownloadURLsIntent.h"

#include "interfaces/KestroCore/QZDownloader.h"

#include "platform/foundation/URL.h"
#include "platform/intents/Intent.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QZAppDelegate::DownloadURLsHandler final : public intents::IntentHandler,
                                                 public QZDownloadURLsIntentHandling,
                                                 public QZDownloadURLsInTextIntentHandling {
public:
    // What the handler asks of the engine; standard() is the engine itself.
    struct Engine {
        std::function<bool(const foundation::URL&)> shouldSkipDownload;
        std::function<const QZDownloaderClass*(const foundation::URL&)> downloaderClass;
        std::function<void(const std::vector<std::shared_ptr<QZDownloader>>&)> addDownloaders;
        std::function<void(const std::vector<foundation::URL>&, std::optional<foundation::URL>,
                           QZDownloader::PostProcessingOption)>
            processLinks;

        [[nodiscard]] static Engine standard();
    };

    explicit DownloadURLsHandler(Engine engine = Engine::standard()) : _engine(std::move(engine)) {}

    void handle(const QZDownloadURLsIntent& intent,
                std::function<void(QZDownloadURLsIntentResponse)> completion) override;
    void handle(const QZDownloadURLsInTextIntent& intent,
                std::function<void(QZDownloadURLsInTextIntentResponse)> completion) override;

    // Shared by both intents; `completion` gets the response code (3 or 4).
    void _handle(std::vector<foundation::URL> links, QZPostprocessing postprocessing,
                 std::optional<foundation::URL> customDestination,
                 std::function<void(QZDownloadURLsIntentResponseCode)> completion);

private:
    Engine _engine;
};
