// The settings menu of the main window (global post-processing and the
// preferred quality) and the Touch Bar's post-processing choice: how a
// choice is stored and confirmed, and how the check marks and the segment
// follow the preferences, whoever changes them.
#include "app/src/QZAppDelegate.h"

#include "app/src/preferences_keys/QZApplicationPreferenceKeys.h"
#include "app/src/ui/touch_bar/QZTouchBarController.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/KestroCore/QZMorphelIntegration.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCore/QZPreferences.h"
#include "interfaces/QZCoreUI/QZSystemNotificationCenter.h"

#include "platform/foundation/UUID.h"
#include "platform/appkit/SegmentedControl.h"
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <cstdio>

namespace {

// Keeps the settings menu, the Touch Bar segment and the stored preferences in step. A choice from
// the menu or the Touch Bar is checked, written to the preferences and then read back from there
// to set the marks, so the controls never hold a choice of their own. Changes made elsewhere
// arrive as notifications and run the same refresh. Registration has to happen once the menu and
// the Touch Bar exist for its first refresh to reach them.
constexpr const char* kNoPresetMessage = "No Morphel preset set.";
constexpr const char* kNoPresetIcon = "exclamationmark.triangle";
// Each kind of confirmation carries one fixed identifier, whereas the warning about a missing
// preset gets a fresh UUID every time.
constexpr const char* kPostprocessingConfirmationIdentifier = "postprocesssing.changed";
constexpr const char* kQualityConfirmationIdentifier = "quality.selection.changed";


// The tag range is checked as well as the action, because the tag minus the first tag is used as
// the raw value of the preference. With a first tag of 100, for example, tag 102 would stand for
// raw value 2.
bool isPostprocessingItem(const appkit::MenuItem& item) {
    return item.actionName() == QZAppDelegate::kSetPostprocessingOptionAction &&
           item.tag() >= QZAppDelegate::kFirstPostprocessingTag &&
           item.tag() <= QZAppDelegate::kLastPostprocessingTag;
}

bool isQualityItem(const appkit::MenuItem& item) {
    return item.actionName() == QZAppDelegate::kSetQualitySelectionPreferenceAction;
}

// Looks the value up in the list of known preferences instead of casting it, so a tag that matches
// none of them gives no value and cannot be stored.
std::optional<QZQualitySelectionPreference> qualityWithRawValue(std::int64_t raw) {
    for (auto quality : QZPrefs::allQualitySelectionPreferences) {
        if (static_cast<std::int64_t>(quality) == raw) {
            return quality;
        }
    }
    return std::nullopt;
}

void showConfirmation(const std::string& title, const char* identifier) {
    QZSystemNotificationCenter::shared()->show(
        QZSystemNotification::makeConfirmation(title, std::nullopt, identifier));
}

} // namespace

void QZAppDelegate::registerForSettingsMenuAndTouchBarUpdates() {
    // The Touch Bar's two commands that are the delegate's.
    std::weak_ptr<QZAppDelegate> weak = weak_from_this();
    // The closures stay in the shared Touch Bar controller, so they hold the delegate weakly and
    // do nothing after it is gone.
    auto touchBar = QZTouchBarController::shared();
    touchBar->setPostprocessingOption = [weak](QZPostprocessingPreference choice) {
        if (auto self = weak.lock()) {
            (void)self->setPostprocessingOption(choice);
        }
    };
    touchBar->clearFinishedDownloads = [weak] {
        if (auto self = weak.lock()) {
            self->clearFinishedDownloads(nullptr);
        }
    };
    _updateSettingsMenuAndTouchBar();
    // Read once: installing or removing the converter later needs a relaunch.
    if (_sendToMorphelPostprocessingMenuItem) {
        _sendToMorphelPostprocessingMenuItem->setEnabled(QZMorphelIntegration::shared()->isUsable);
    }
    // Changes made in the settings window move the marks and the segment too.
    auto refresh = [weak](const foundation::Notification&) {
        if (auto self = weak.lock()) {
            self->_updateSettingsMenuAndTouchBar();
        }
    };
    auto& center = foundation::NotificationCenter::defaultCenter();
    // The returned observations are kept in members, separately for each preference; both lead to
    // the same refresh of menu and segment.
    _postprocessingObservation = center.addObserver(PostprocessingOptionsDidChange, nullptr, refresh);
    _qualityObservation = center.addObserver(qualitySelectionPreferenceDidChange, nullptr, refresh);
}

void QZAppDelegate::_updateSettingsMenuAndTouchBar() {
    // The menu is updated first, so it is correct even when the Touch Bar has no such item or its
    // view is not a segmented control.
    _updateSettingsMenu();
    auto item = QZTouchBarController::shared()->touchBar()->item(QZTouchBarController::postprocessing);
    auto control = item ? std::dynamic_pointer_cast<appkit::SegmentedControl>(item->view()) : nullptr;
    if (!control) {
        return;
    }
    const auto raw =
        static_cast<long>(static_cast<QZPostprocessingPreference>(QZPrefs::postprocessingPreference));
    // Segments are counted from 0 in the order of the raw values. With three segments, raw value 2
    // selects the last one, while 3 has no segment and gives -1, which in AppKit clears the
    // selection.
    control->setSelectedSegment(raw < static_cast<long>(control->segmentCount()) ? raw : -1);
}

void QZAppDelegate::_updateSettingsMenu() {
    if (!_settingsMenu) {
        return;
    }
    const auto postprocessing =
        static_cast<std::int64_t>(static_cast<QZPostprocessingPreference>(QZPrefs::postprocessingPreference));
    const auto quality = static_cast<std::int64_t>(
        static_cast<QZQualitySelectionPreference>(QZPrefs::qualitySelectionPreference));
    for (const auto& item : _settingsMenu->items()) {
        if (isPostprocessingItem(*item)) {
            // Disabled ones too: the converter's item shows the stored choice.
            const bool on = item->tag() - kFirstPostprocessingTag == postprocessing;
            item->setState(on ? appkit::ControlStateValue::on : appkit::ControlStateValue::off);
        } else if (isQualityItem(*item) && item->isEnabled()) {
            item->setState(item->tag() == quality ? appkit::ControlStateValue::on
                                                  : appkit::ControlStateValue::off);
        }
    }
}

// Returns whether the choice was stored. On false the preference has not been touched, and the
// caller should not confirm anything.
bool QZAppDelegate::setPostprocessingOption(QZPostprocessingPreference choice) {
    if (choice == QZPostprocessingPreference::morphel && !QZPrefs::morphelPreset.get()) {
        QZSystemNotificationCenter::shared()->show(QZSystemNotification(
            kNoPresetIcon, Localized(kNoPresetMessage), std::nullopt, foundation::makeUUIDString()));
        // The tapped segment goes back to the choice that stays in force.
        _updateSettingsMenuAndTouchBar();
        return false;
    }
    QZPrefs::postprocessingPreference = choice;
    _updateSettingsMenuAndTouchBar();
    return true;
}

void QZAppDelegate::setPostprocessingOption(appkit::MenuItem& sender) {
    // Checked before the cast, since casting a tag outside the range would produce a preference
    // value that does not exist.
    if (sender.tag() < kFirstPostprocessingTag || sender.tag() > kLastPostprocessingTag) {
        return;
    }
    const auto choice = static_cast<QZPostprocessingPreference>(sender.tag() - kFirstPostprocessingTag);
    // A refused choice has its warning; confirming it as well would say the opposite.
    if (setPostprocessingOption(choice)) {
        showConfirmation(sender.title(), kPostprocessingConfirmationIdentifier);
    }
}

void QZAppDelegate::setQualitySelectionPreference(appkit::MenuItem& sender) {
    const auto choice = qualityWithRawValue(sender.tag());
    if (!choice) {
        return;
    }
    // The preference is written before the marks are refreshed and the notification is posted,
    // because the refresh and the observers read the stored value. The direct refresh sets the
    // marks without depending on the observers being registered.
    QZPreferences::shared()->perform([&] { QZPrefs::qualitySelectionPreference = *choice; });
    _updateSettingsMenu();
    showConfirmation(sender.title(), kQualityConfirmationIdentifier);
    foundation::NotificationCenter::defaultCenter().post(qualitySelectionPreferenceDidChange);
}
