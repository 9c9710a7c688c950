/*
 * Forwards intake work to the downloads controller unless install() has filled a process-wide slot
 * with another engine. shared() looks at that slot on each call, so a change takes effect with the
 * next one.
 */
#include "app/src/ui/util/intake/QZIntakeEngine.h"

#include "interfaces/KestroCore/QZDownloadsController.h"

namespace {

class DownloadsControllerEngine final : public QZIntakeEngine {
public:
    void processLinks(const std::vector<foundation::URL>& links,
                      std::optional<foundation::URL> customDestination,
                      QZDownloader::PostProcessingOption customPostprocessing) override {
        QZDownloadsController::shared()->processLinks(links, std::move(customDestination),
                                                      customPostprocessing);
    }
    void addDownloaders(const std::vector<std::shared_ptr<QZDownloader>>& downloaders) override {
        QZDownloadsController::shared()->addDownloaders(downloaders);
    }
    [[nodiscard]] std::vector<std::shared_ptr<QZDownloader>> downloaders() const override {
        return QZDownloadsController::shared()->downloaders();
    }
};

std::shared_ptr<QZIntakeEngine>& installed() {
    static std::shared_ptr<QZIntakeEngine> engine;
    return engine;
}

} // namespace

QZIntakeEngine& QZIntakeEngine::shared() {
    // Kept apart from the slot, so emptying the slot is enough to fall back to it.
    static DownloadsControllerEngine engine;
    if (auto& other = installed()) {
        return *other;
    }
    return engine;
}

// The slot may hold the last owner of the previous engine, so a reference obtained from shared()
// should not be kept across this call.
void QZIntakeEngine::install(std::shared_ptr<QZIntakeEngine> engine) {
    installed() = std::move(engine);
}
