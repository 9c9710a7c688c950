#pragma once
// The link to the separate media-converter application Morphel: whether it
// is installed, which of its installations to use, its presets, and handing a
// file to it. Morphel exists only for the maker's other platform, so on this
// system no installation is ever found: the integration is not installed, not
// usable, lists no installations and no presets, and a conversion fails with
// an error that says so. Callers keep their "no presets" paths, which is what
// users here see.
#include "platform/foundation/Error.h"
#include "platform/foundation/URL.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One converter preset: a name (the identity by which a stored choice is
// found again) and a kind.
class QZMorphelPreset {
public:
    enum Kind : std::uint8_t {
        audio = 1,
        video = 2,
    };

    std::string name;
    std::uint8_t kind = video;

    [[nodiscard]] bool isAudioPreset() const { return kind == audio; }
    [[nodiscard]] bool isVideoPreset() const { return kind == video; }
    // "name (audio)", "name (video)" or "name (kind 7)".
    [[nodiscard]] std::string description() const;
    bool operator==(const QZMorphelPreset&) const = default;
};

class QZMorphelIntegration final {
public:
    // The ways the converter can be installed.
    enum class InstallationType : std::uint8_t {
        appStore = 0,
        website = 1,
        subscription = 2,
    };
    static constexpr InstallationType allInstallationTypes[] = {
        InstallationType::appStore, InstallationType::website, InstallationType::subscription};
    [[nodiscard]] static std::string localizedName(InstallationType type);
    [[nodiscard]] static std::string caseName(InstallationType type);
    [[nodiscard]] static std::string bundleIdentifier(InstallationType type);
    [[nodiscard]] static std::optional<foundation::URL> preferencesFileURL(InstallationType type);

    // The bundle identifiers a converter installation may carry.
    [[nodiscard]] static const std::vector<std::string>& allowedMorphelBundleIdentifiers();

    static std::shared_ptr<QZMorphelIntegration> shared();

    // The usable flag: an installation recent enough to take files was found.
    // Callers read it directly; it is false on this system.
    const bool isUsable = false;

    [[nodiscard]] bool isInstalled() const { return false; }
    [[nodiscard]] std::vector<InstallationType> availableInstallations() const { return {}; }
    [[nodiscard]] std::vector<QZMorphelPreset> availablePresets() const { return {}; }
    // The version of the installed converter this program can work with.
    [[nodiscard]] std::optional<std::string> integrableVersion() const { return std::nullopt; }

    // A submenu of presets, described as data for the menu builder: the
    // presets grouped under "Video" and "Audio" with the selected one marked,
    // each item running `action` with its preset. With no presets it holds one
    // disabled placeholder item and is itself disabled.
    struct PresetMenu {
        struct Item {
            std::string title;
            std::optional<QZMorphelPreset> preset;
            bool isEnabled = true;
            bool isSeparator = false;
            bool isSelected = false;
        };
        std::vector<Item> items;
        bool isEnabled = false;
        std::string actionName;
        std::function<void(const QZMorphelPreset&)> action;
    };
    [[nodiscard]] PresetMenu presetMenu(std::function<void(const QZMorphelPreset&)> action,
                                        std::string actionName,
                                        const std::optional<QZMorphelPreset>& selectedPreset,
                                        std::optional<double> fontSize = std::nullopt) const;

    // Hands `file` to the converter with `preset` and returns the converted
    // file. Throws foundation::Error ("Morphel is not installed on this
    // system.") here, since no converter can be installed.
    foundation::URL convertFile(const foundation::URL& file, const QZMorphelPreset& preset) const;

    // What the settings panes show about the converter.
    struct IntegrationUI {
        struct UIElements {
            std::string statusImageName; // a system status image name
            std::string statusText;
            std::string learnMoreButtonTitle;
            bool learnMoreButtonHidden = false;
        };
        static void fillAvailabilityInformation(UIElements& elements);
        // The Appvat edition opens the product page in its store; with no store
        // here it opens nothing and answers false.
        static bool openMorphelProductPageInAppvat();
    };

    QZMorphelIntegration() = default;
    QZMorphelIntegration(const QZMorphelIntegration&) = delete;
    QZMorphelIntegration& operator=(const QZMorphelIntegration&) = delete;
};
