#pragma once
// The post-processing choice of the download intents (a generated companion
// of the intent definition) and the result of resolving it. Its raw value is
// handed on unchanged as the engine's per-download post-processing option:
// 0 follows the global preference, the meaning of 1 to 5 is the engine's.
#include "interfaces/KestroCore/QZDownloader.h"

#include "platform/intents/Intent.h"

#include <cstdint>
#include <optional>

enum class QZPostprocessing : std::int64_t {
    followPreference = 0,
    none = 1,
    mp4 = 2,
    audio = 3,
    morphel = 4,
    custom = 5,
};

// The case with that raw value; none above 5 or below 0.
[[nodiscard]] std::optional<QZPostprocessing> QZPostprocessingFromRaw(std::int64_t raw);
[[nodiscard]] QZDownloader::PostProcessingOption QZDownloaderOption(QZPostprocessing value);

// The enumeration resolution result of the post-processing parameter.
class QZPostprocessingResolutionResult final : public intents::IntentResolutionResult {
public:
    // success(with:)
    [[nodiscard]] static QZPostprocessingResolutionResult success(QZPostprocessing resolvedValue);
    // confirmationRequired(with:)
    [[nodiscard]] static QZPostprocessingResolutionResult
    confirmationRequired(QZPostprocessing valueToConfirm);

    QZPostprocessing value = QZPostprocessing::followPreference;
};
