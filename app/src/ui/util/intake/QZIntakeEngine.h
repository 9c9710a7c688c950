#pragma once
// Where link intake hands its work: the engine's link processing and its
// queue of ready-made downloaders. The engine's downloads controller unless
// another one is installed; tests install a recorder, so what each entry
// point hands over can be read without running the engine's threads.
#include "interfaces/KestroCore/QZDownloader.h"

#include "platform/foundation/URL.h"

#include <memory>
#include <optional>
#include <vector>

class QZIntakeEngine {
public:
    virtual ~QZIntakeEngine() = default;

    // QZDownloadsController.shared.processLinks(_:customDestination:customPostprocessing:)
    virtual void processLinks(const std::vector<foundation::URL>& links,
                              std::optional<foundation::URL> customDestination,
                              QZDownloader::PostProcessingOption customPostprocessing) = 0;
    // QZDownloadsController.shared.addDownloaders(_:)
    virtual void addDownloaders(const std::vector<std::shared_ptr<QZDownloader>>& downloaders) = 0;
    // The engine's queue as it stands (the drop zone's menu reads it).
    [[nodiscard]] virtual std::vector<std::shared_ptr<QZDownloader>> downloaders() const = 0;

    // The installed one, or the engine's.
    [[nodiscard]] static QZIntakeEngine& shared();
    // Installs `engine`; none puts the engine's back.
    static void install(std::shared_ptr<QZIntakeEngine> engine);
};
