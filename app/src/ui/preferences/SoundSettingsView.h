#pragma once
// The sounds popover of the General pane: the sound played when a download
// finishes and the one played when it fails, each with a picker and a
// preview button. A choice is stored at once; a preview plays the stored
// choice (the application's "Finished" or "Finished_fail" for the default).
// The view follows the preferences while it is open, so a change made
// elsewhere shows at once.
//
// The list: the default entry first, then every sound of the system's and
// the user's sound folders (the ones AlertAudioPlay looks in), each name
// once, sorted without regard to letter case. Main thread.
#include "app/src/preferences_keys/QZSoundName.h"

#include "interfaces/QZCore/QZPreferences.h"

#include "platform/appkit/Button.h"
#include "platform/appkit/PopUpButton.h"
#include "platform/appkit/ViewController.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class SoundSettingsView final : public appkit::ViewController {
public:
    // File types of the sound folders that are listed (lower case).
    static constexpr const char* kListedExtensions[] = {"aiff", "oga", "wav"};

    // _cachedSoundNames: the default entry, then the folders' sounds.
    [[nodiscard]] static std::vector<QZSoundName> soundNames();
    [[nodiscard]] static std::vector<QZSoundName>
    soundNames(const std::vector<std::filesystem::path>& folders);

    SoundSettingsView(std::vector<QZSoundName> soundNames, QZPreferences::ChangeObservation& settings);

    [[nodiscard]] const std::vector<QZSoundName>& cachedSoundNames() const { return _cachedSoundNames; }
    [[nodiscard]] std::shared_ptr<appkit::PopUpButton> successfulSoundPicker() const {
        return _successPicker;
    }
    [[nodiscard]] std::shared_ptr<appkit::PopUpButton> failureSoundPicker() const { return _failurePicker; }
    [[nodiscard]] std::shared_ptr<appkit::Button> successfulSoundPreviewButton() const {
        return _successPreview;
    }
    [[nodiscard]] std::shared_ptr<appkit::Button> failureSoundPreviewButton() const {
        return _failurePreview;
    }

    // Shows the stored choices in the pickers.
    void reloadSelection();

protected:
    void loadView() override;

private:
    std::shared_ptr<appkit::PopUpButton> makePicker(const std::string& label);

    const std::vector<QZSoundName> _cachedSoundNames;
    QZPreferences::ChangeObservation& _settings;
    std::unique_ptr<QZPreferences::ChangeObservation::Subscription> _subscription;
    std::shared_ptr<appkit::PopUpButton> _successPicker;
    std::shared_ptr<appkit::PopUpButton> _failurePicker;
    std::shared_ptr<appkit::Button> _successPreview;
    std::shared_ptr<appkit::Button> _failurePreview;
};
