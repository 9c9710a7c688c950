/*
 * Converts the post-processing choice between raw number, enumeration case and engine option by
 * value alone, so the cases and the engine's options must keep the same numbers.
 */
#include "app/src/QZPostprocessing.h"

std::optional<QZPostprocessing> QZPostprocessingFromRaw(std::int64_t raw) {
    // The upper bound is the last case: 5 converts, 6 gives nullopt. A case added after custom has
    // to move it.
    if (raw < 0 || raw > static_cast<std::int64_t>(QZPostprocessing::custom)) {
        return std::nullopt;
    }
    return static_cast<QZPostprocessing>(raw);
}

QZDownloader::PostProcessingOption QZDownloaderOption(QZPostprocessing value) {
    return static_cast<QZDownloader::PostProcessingOption>(static_cast<std::uint8_t>(value));
}

QZPostprocessingResolutionResult QZPostprocessingResolutionResult::success(QZPostprocessing resolvedValue) {
    QZPostprocessingResolutionResult result;
    result.kind = Kind::success;
    result.value = resolvedValue;
    return result;
}

QZPostprocessingResolutionResult
QZPostprocessingResolutionResult::confirmationRequired(QZPostprocessing valueToConfirm) {
    QZPostprocessingResolutionResult result;
    result.kind = Kind::confirmationRequired;
    result.value = valueToConfirm;
    return result;
}
