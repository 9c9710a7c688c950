#pragma once
// The "General" settings pane: the preferred quality (with a custom size
// limit), MP4 preferences, starting and removing downloads automatically,
// how many downloads run at once and how many connections one may open, a
// per-download speed limit, and what happens when the queue is done (quit,
// sleep, a notification, a sound with its settings popover). It also opens
// the website-data sheet and shows the one-time warnings again.
//
// Each control is found by its outlet's name as its identifier
// ("_playSoundButton"); the quality pop-up's items carry the quality's raw
// value as their tag. The engine follows every change at once (the queue
// reads its settings when they change). Main thread.
#include "interfaces/QZCoreUI/QZPreferencePaneViewController.h"

#include "platform/appkit/Button.h"
#include "platform/appkit/PopUpButton.h"
#include "platform/appkit/Popover.h"
#include "platform/appkit/TextField.h"
#include "platform/foundation/NotificationCenter.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QZGeneralPreferencesViewController final : public QZPreferencePaneViewController {
public:
    static constexpr const char* kPaneIdentifier = "QZGeneralPreferencesViewController";
    // Above this many connections per download the pane warns first.
    static constexpr std::int64_t kConnectionsWarningThreshold = 9;
    // What switching the speed limit on stores (bytes per second).
    static constexpr std::int64_t kDefaultThrottle = 5'000'000;
    // The largest speed field value whose bytes per second fit the setting.
    static constexpr std::int64_t kMaximumThrottleField = INT64_MAX / 1000;

    QZGeneralPreferencesViewController();

    [[nodiscard]] std::string paneName() const override;
    [[nodiscard]] std::optional<std::string> paneIcon() const override { return "GeneralPreferences"; }
    [[nodiscard]] std::string paneIdentifier() const override { return kPaneIdentifier; }

    void loadPreferences() override;

    // Selects the stored quality, shows the size fields for the custom one
    // and sets the MP4 boxes; also what the quality notification runs.
    void _updateQualitySelectionPreference();

    // Actions; each ignores its sender and reads its own control.
    void toggleAutomaticallyRemoveFinishedDownloads(appkit::Control& sender);
    void toggleAutomaticallyStartsDownloads(appkit::Control& sender);
    void customHeightDidChange(appkit::Control& sender);
    void customWidthDidChange(appkit::Control& sender);
    void toggleForceMP4Format(appkit::Control& sender);
    void togglePreferMP4Downloads(appkit::Control& sender);
    void maxNumberOfConcurrentDownloadsChanged(appkit::Control& sender);
    void maximumNumberOfConnectionsPerDownloadDidChange(appkit::Control& sender);
    void togglePerDownloadThrottle(appkit::Control& sender);
    void perDownloadThrottleDidChange(appkit::Control& sender);
    void togglePostNotification(appkit::Control& sender);
    void togglePlaySound(appkit::Control& sender);
    void togglePutComputerToSleep(appkit::Control& sender);
    void quitWhenDoneChanged(appkit::Control& sender);
    void qualityPreferenceChanged(appkit::Control& sender);
    void showSoundSettings(appkit::Control& sender);
    void clearCookies(appkit::Control& sender);
    void resetWarnings(appkit::Control& sender);

    // The sounds popover while it exists.
    [[nodiscard]] std::shared_ptr<appkit::Popover> soundSettingsPopover() const {
        return _soundSettingsPopover;
    }

protected:
    void loadView() override;

private:
    // A field's number, or none when it does not read as a whole number.
    [[nodiscard]] static std::optional<std::int64_t> integerIn(const appkit::TextField& field);
    // The speed field's number back in the field, or the stored limit when
    // the number is out of range.
    void restoreThrottleField();

    std::weak_ptr<appkit::Button> _automaticallyRemoveFinishedDownloadsButton;
    std::weak_ptr<appkit::Button> _automaticallyStartsDownloadsButton;
    std::weak_ptr<appkit::TextField> _customHeightRestrictionsTextField;
    std::weak_ptr<appkit::View> _customSizeRestrictionsView;
    std::weak_ptr<appkit::TextField> _customWidthRestrictionsTextField;
    std::weak_ptr<appkit::Button> _forceMP4FormatButton;
    std::weak_ptr<appkit::TextField> _maxNumberOfConcurrentDownloadsTextField;
    std::weak_ptr<appkit::TextField> _maximumNumberOfConnectionsPerDownloadTextField;
    std::weak_ptr<appkit::Button> _perDownloadThrottleButton;
    std::weak_ptr<appkit::TextField> _perDownloadThrottleTextField;
    std::weak_ptr<appkit::Button> _postNotificationButton;
    std::weak_ptr<appkit::Button> _playSoundButton;
    std::weak_ptr<appkit::Button> _preferMP4DownloadsButton;
    std::weak_ptr<appkit::Button> _putComputerToSleepButton;
    std::weak_ptr<appkit::Button> _quitWhenDoneButton;
    std::weak_ptr<appkit::PopUpButton> _qualityPreferencePopUpButton;
    std::weak_ptr<appkit::Button> _soundSettingsButton;

    // Set by the first load: the quality notification is observed once.
    bool _innerInit = false;
    foundation::NotificationCenter::Token _qualityObservation;
    std::shared_ptr<appkit::Popover> _soundSettingsPopover;
};
