/*
 * Answers questions about the Morphel converter for a system that cannot have it: texts and
 * identifiers are real values, while conversion always throws. presetMenu is written for any list
 * of presets, but availablePresets is empty here, so its result is the disabled placeholder menu.
 * The shared instance has no changing state.
 */
#include "interfaces/KestroCore/QZMorphelIntegration.h"

#include "interfaces/QZCore/Localized.h"

#include <mutex>

std::string QZMorphelPreset::description() const {
    switch (kind) {
    case audio:
        return name + " (audio)";
    case video:
        return name + " (video)";
    default:
        // std::to_string widens the 8-bit kind to int, so it prints as digits and not as a
        // character.
        return name + " (kind " + std::to_string(kind) + ")";
    }
}

std::string QZMorphelIntegration::localizedName(InstallationType type) {
    switch (type) {
    case InstallationType::appStore:
        return Localized("App Store");
    case InstallationType::website:
        return Localized("Website");
    case InstallationType::subscription:
        return Localized("Subscription");
    }
    // Reached only by a value cast from a number outside the enumeration, as in the two methods
    // below.
    return Localized("Unknown");
}

std::string QZMorphelIntegration::caseName(InstallationType type) {
    switch (type) {
    case InstallationType::appStore:
        return "appStore";
    case InstallationType::website:
        return "website";
    case InstallationType::subscription:
        return "subscription";
    }
    return "unknown";
}

std::string QZMorphelIntegration::bundleIdentifier(InstallationType type) {
    switch (type) {
    case InstallationType::appStore:
        return "com.brackwell.Morphel-appstore";
    case InstallationType::website:
        return "com.brackwell.Morphel";
    case InstallationType::subscription:
        return "com.brackwell.Morphel-subscription";
    }
    return {};
}

std::optional<foundation::URL> QZMorphelIntegration::preferencesFileURL(InstallationType) {
    // No installation can exist here, so neither can its preferences.
    return std::nullopt;
}

const std::vector<std::string>& QZMorphelIntegration::allowedMorphelBundleIdentifiers() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const std::vector<std::string> identifiers = {
        bundleIdentifier(InstallationType::appStore),
        bundleIdentifier(InstallationType::website),
        bundleIdentifier(InstallationType::subscription),
    };
    return identifiers;
}

std::shared_ptr<QZMorphelIntegration> QZMorphelIntegration::shared() {
    static std::once_flag once;
    static std::shared_ptr<QZMorphelIntegration> instance;
    std::call_once(once, [] { instance = std::make_shared<QZMorphelIntegration>(); });
    return instance;
}

// Builds the video group, a separator and the audio group, in that order. Two video presets and
// one audio preset give six items: caption, two presets, separator, caption, one preset. The
// unnamed last parameter, the font size, has no effect on the result.
QZMorphelIntegration::PresetMenu
QZMorphelIntegration::presetMenu(std::function<void(const QZMorphelPreset&)> action, std::string actionName,
                                 const std::optional<QZMorphelPreset>& selectedPreset,
                                 std::optional<double>) const {
    PresetMenu menu;
    menu.action = std::move(action);
    menu.actionName = std::move(actionName);
    auto presets = availablePresets();
    auto appendGroup = [&](const char* caption, std::uint8_t kind) {
        bool any = false;
        for (const auto& preset : presets) {
            if (preset.kind != kind) {
                continue;
            }
            // The caption is added with the first match, so an empty group leaves no caption
            // behind. A preset of neither kind appears in no group.
            if (!any) {
                menu.items.push_back({Localized(caption), std::nullopt, false, false, false});
                any = true;
            }
            // Only the name is compared, since the name is a preset's identity; a stored choice
            // whose kind differs is still marked.
            bool selected = selectedPreset && selectedPreset->name == preset.name;
            menu.items.push_back({preset.name, preset, true, false, selected});
        }
        return any;
    };
    bool anyVideo = appendGroup("Video", QZMorphelPreset::video);
    // Added before it is known whether audio presets follow; the check after the audio group takes
    // it out again if none do.
    if (anyVideo) {
        menu.items.push_back({"", std::nullopt, false, true, false});
    }
    bool anyAudio = appendGroup("Audio", QZMorphelPreset::audio);
    if (anyVideo && !anyAudio) {
        menu.items.pop_back(); // no trailing separator
    }
    // Captions are added only together with presets, so an empty list here means that no group had
    // a match.
    if (menu.items.empty()) {
        menu.items.push_back({Localized("No Presets Available"), std::nullopt, false, false, false});
        menu.isEnabled = false;
    } else {
        menu.isEnabled = true;
    }
    return menu;
}

foundation::URL QZMorphelIntegration::convertFile(const foundation::URL& file,
                                                  const QZMorphelPreset& preset) const {
    // There is no path that returns a URL, so callers must be ready to catch foundation::Error.
    throw foundation::Error(
        "QZMorphelIntegrationErrorDomain", 1, Localized("Morphel is not installed on this system."),
        "Could not convert " + file.lastPathComponent() + " with the preset " + preset.name + ".");
}

void QZMorphelIntegration::IntegrationUI::fillAvailabilityInformation(UIElements& elements) {
    // All four fields are overwritten, so a reused UIElements keeps nothing from before.
    elements.statusImageName = "NSStatusUnavailable";
    elements.statusText = Localized("Morphel is not installed.");
    elements.learnMoreButtonTitle = Localized("Learn More About Morphel");
    elements.learnMoreButtonHidden = false;
}

bool QZMorphelIntegration::IntegrationUI::openMorphelProductPageInAppvat() {
    return false;
}
