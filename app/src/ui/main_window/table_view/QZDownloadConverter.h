#pragma once
// What a download's menus ask of the media converter integration
// (QZMorphelIntegration.shared): whether it offers presets, its preset menu,
// and handing a file to it. Each is a settable seam defaulting to the shared
// integration, which on this system never offers a preset; tests install a
// converter that does. Main thread only.
#include "interfaces/KestroCore/QZMorphelIntegration.h"

#include "platform/foundation/URL.h"

#include <functional>
#include <optional>
#include <vector>

class QZDownloadConverter final {
public:
    using PresetsAvailable = std::function<bool()>;
    using AvailablePresets = std::function<std::vector<QZMorphelPreset>()>;
    using PresetMenu = std::function<QZMorphelIntegration::PresetMenu(const std::optional<QZMorphelPreset>&)>;
    using ConvertFile = std::function<foundation::URL(const foundation::URL&, const QZMorphelPreset&)>;

    // presetsAvailable: the integration found a usable installation.
    static PresetsAvailable presetsAvailable;
    static AvailablePresets availablePresets;
    // presetMenu(with:action:selectedPreset:font:), as the integration describes it.
    static PresetMenu presetMenu;
    // convertFile(at:withPreset:); throws foundation::Error when it cannot.
    static ConvertFile convertFile;

    // presetsAvailable and at least one preset.
    [[nodiscard]] static bool offersPresets();

    // Puts every seam back to the shared integration (tests).
    static void resetForTesting();

    QZDownloadConverter() = delete;
};
