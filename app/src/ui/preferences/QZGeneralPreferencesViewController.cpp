/*
 * Builds the General settings pane in code and ties its check boxes, number fields and quality
 * pop-up to stored preferences. loadView creates the controls and keeps weak outlets to them,
 * loadPreferences copies the stored values into those outlets, and the action methods carry a
 * user's change back to the preferences. Quality has a second path: a change posts a notification,
 * and the pane's own observer then rereads the quality and MP4 settings. The speed limit is stored
 * in bytes per second but shown in kB/s, so code moving it between the two scales by 1000.
 */
#include "app/src/ui/preferences/QZGeneralPreferencesViewController.h"

#include "app/src/preferences_keys/QZApplicationPreferenceKeys.h"
#include "app/src/ui/guided_extraction/WebSiteDataManagementViewController.h"
#include "app/src/ui/preferences/QZPaneControls.h"
#include "app/src/ui/preferences/QZPaneLayout.h"
#include "app/src/ui/preferences/SoundSettingsView.h"

#include "interfaces/Hushmark/HMAnalytics.h"
#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCoreUI/AppKitExtensions.h"
#include "interfaces/QZCoreUI/QZViewAnimation.h"

#include "platform/appkit/Alert.h"
#include "platform/appkit/MenuItem.h"

#include <cerrno>
#include <cstdlib>

namespace {

constexpr double kWidth = 560;

// A template because the outlets point to different view types. An outlet whose view is gone, or
// was not built yet, is skipped without error.
template <class T> void setHidden(const std::weak_ptr<T>& outlet, bool hidden) {
    if (auto view = outlet.lock()) {
        view->setHidden(hidden);
    }
}

// Hands back the same pointer it was given, so a control can be created and given its identifier
// in one expression.
template <class T> std::shared_ptr<T> named(std::shared_ptr<T> view, const char* outlet) {
    view->setIdentifier(outlet);
    return view;
}

// The field starts empty; loadPreferences fills in the stored number later. The width is in points
// and the height matches label(), so the two line up in a row.
std::shared_ptr<appkit::TextField> numberField(const char* outlet, double width = 70) {
    auto field = named(appkit::TextField::textFieldWithString(""), outlet);
    field->setFrame({0, 0, width, 22});
    return field;
}

std::shared_ptr<appkit::TextField> label(const std::string& text, double width) {
    auto field = appkit::TextField::labelWithString(text);
    field->setFrame({0, 0, width, 22});
    return field;
}

std::shared_ptr<appkit::Button> pushButton(const std::string& title, double width) {
    auto button = appkit::Button::make(title);
    button->setFrame({0, 0, width, 28});
    return button;
}

} // namespace

QZGeneralPreferencesViewController::QZGeneralPreferencesViewController()
    : QZPreferencePaneViewController("QZGeneralPreferencesViewController") {}

std::string QZGeneralPreferencesViewController::paneName() const {
    return Localized("General");
}

// Only builds and wires the controls. No stored value is read here, apart from the list of quality
// choices, so the pane shows real settings only after loadPreferences has run.
void QZGeneralPreferencesViewController::loadView() {
    // shared_from_this needs a shared_ptr that already owns the pane. This is why the controls are
    // built here and not in the constructor, where the call would throw.
    auto self = std::static_pointer_cast<QZGeneralPreferencesViewController>(shared_from_this());
    using Self = QZGeneralPreferencesViewController;
    QZPaneLayout layout(kWidth);

    auto quality = named(std::make_shared<appkit::PopUpButton>(), "_qualityPreferencePopUpButton");
    // The preference's raw value is the item's tag.
    for (const auto value : QZPrefs::allQualitySelectionPreferences) {
        // The cast must stay the inverse of the one in qualityPreferenceChanged, which turns the
        // selected tag back into the enum value. The title is localized and so cannot serve as the
        // key.
        quality->addItem(QZPrefs::localizedName(value))->setTag(static_cast<std::int64_t>(value));
    }
    quality->setFrame({0, 0, 200, 26});
    quality->setTargetAction(self, "qualityPreferenceChanged:", &Self::qualityPreferenceChanged);
    layout.addRow({label(Localized("Preferred quality:"), 160), quality});

    // The custom size: two fields in a view of their own.
    auto width = numberField("_customWidthRestrictionsTextField");
    width->setTargetAction(self, "customWidthDidChange:", &Self::customWidthDidChange);
    auto height = numberField("_customHeightRestrictionsTextField");
    height->setTargetAction(self, "customHeightDidChange:", &Self::customHeightDidChange);
    // The 160 is the width of the quality label above and appears again where this view is added
    // to the outer layout. Change the three together, or the size fields no longer line up with
    // the pop-up.
    QZPaneLayout sizeLayout(kWidth - 2 * QZPaneLayout::kMargin - 160, 0);
    sizeLayout.addRow({label(Localized("Width:"), 50), width, label(Localized("Height:"), 50), height});
    // Labels and fields share one parent view, so a single setHidden on its outlet shows or hides
    // the whole custom size row.
    auto sizeView = named(sizeLayout.finish(), "_customSizeRestrictionsView");
    layout.add(sizeView, 160 + QZPaneLayout::kItemSpacing);

    auto prefer =
        named(appkit::Button::checkbox(Localized("Prefer MP4 downloads")), "_preferMP4DownloadsButton");
    prefer->setTargetAction(self, "togglePreferMP4Downloads:", &Self::togglePreferMP4Downloads);
    layout.add(prefer);
    auto force = named(appkit::Button::checkbox(Localized("Always convert to MP4")), "_forceMP4FormatButton");
    force->setTargetAction(self, "toggleForceMP4Format:", &Self::toggleForceMP4Format);
    layout.add(force);
    layout.addGap(4);

    auto start = named(appkit::Button::checkbox(Localized("Start downloads automatically")),
                       "_automaticallyStartsDownloadsButton");
    start->setTargetAction(self,
                           "toggleAutomaticallyStartsDownloads:", &Self::toggleAutomaticallyStartsDownloads);
    layout.add(start);
    auto remove = named(appkit::Button::checkbox(Localized("Remove finished downloads from the queue")),
                        "_automaticallyRemoveFinishedDownloadsButton");
    remove->setTargetAction(self, "toggleAutomaticallyRemoveFinishedDownloads:",
                            &Self::toggleAutomaticallyRemoveFinishedDownloads);
    layout.add(remove);

    auto concurrent = numberField("_maxNumberOfConcurrentDownloadsTextField");
    concurrent->setTargetAction(
        self, "maxNumberOfConcurrentDownloadsChanged:", &Self::maxNumberOfConcurrentDownloadsChanged);
    layout.addRow({label(Localized("Downloads at once:"), 200), concurrent});
    auto connections = numberField("_maximumNumberOfConnectionsPerDownloadTextField");
    connections->setTargetAction(self, "maximumNumberOfConnectionsPerDownloadDidChange:",
                                 &Self::maximumNumberOfConnectionsPerDownloadDidChange);
    layout.addRow({label(Localized("Connections per download:"), 200), connections});

    auto throttle = named(appkit::Button::checkbox(Localized("Limit the speed of each download (kB/s):")),
                          "_perDownloadThrottleButton");
    throttle->setFrame({0, 0, 300, 22});
    throttle->setTargetAction(self, "togglePerDownloadThrottle:", &Self::togglePerDownloadThrottle);
    auto speed = numberField("_perDownloadThrottleTextField", 90);
    // Hidden until loadPreferences finds a stored limit or the user ticks the box, since a speed
    // without a limit switched on would mean nothing.
    speed->setHidden(true);
    speed->setTargetAction(self, "perDownloadThrottleDidChange:", &Self::perDownloadThrottleDidChange);
    layout.addRow({throttle, speed});
    layout.addGap(4);

    auto quit =
        named(appkit::Button::checkbox(Localized("Quit when all downloads are done")), "_quitWhenDoneButton");
    quit->setTargetAction(self, "quitWhenDoneChanged:", &Self::quitWhenDoneChanged);
    layout.add(quit);
    auto sleep =
        named(appkit::Button::checkbox(Localized("Put the computer to sleep when all downloads are done")),
              "_putComputerToSleepButton");
    sleep->setTargetAction(self, "togglePutComputerToSleep:", &Self::togglePutComputerToSleep);
    layout.add(sleep);
    auto notify = named(appkit::Button::checkbox(Localized("Post a notification when a download is done")),
                        "_postNotificationButton");
    notify->setTargetAction(self, "togglePostNotification:", &Self::togglePostNotification);
    layout.add(notify);
    auto sound = named(appkit::Button::checkbox(Localized("Play a sound when a download is done")),
                       "_playSoundButton");
    sound->setFrame({0, 0, 300, 22});
    sound->setTargetAction(self, "togglePlaySound:", &Self::togglePlaySound);
    auto soundSettings = named(pushButton(Localized("Sound Settings..."), 150), "_soundSettingsButton");
    soundSettings->setTargetAction(self, "showSoundSettings:", &Self::showSoundSettings);
    layout.addRow({sound, soundSettings});
    layout.addGap(4);

    auto cookies = pushButton(Localized("Website Data..."), 160);
    cookies->setIdentifier("clearCookies");
    cookies->setTargetAction(self, "clearCookies:", &Self::clearCookies);
    auto warnings = pushButton(Localized("Reset Warnings"), 160);
    warnings->setIdentifier("resetWarnings");
    warnings->setTargetAction(self, "resetWarnings:", &Self::resetWarnings);
    layout.addRow({cookies, warnings});

    // The outlets are weak and do not keep the controls alive; the local pointers do so until this
    // method returns, and from then on the view tree has to. A control left out of the layout
    // would leave its outlet empty, and code that locks it would skip it.
    _qualityPreferencePopUpButton = quality;
    _customWidthRestrictionsTextField = width;
    _customHeightRestrictionsTextField = height;
    _customSizeRestrictionsView = sizeView;
    _preferMP4DownloadsButton = prefer;
    _forceMP4FormatButton = force;
    _automaticallyStartsDownloadsButton = start;
    _automaticallyRemoveFinishedDownloadsButton = remove;
    _maxNumberOfConcurrentDownloadsTextField = concurrent;
    _maximumNumberOfConnectionsPerDownloadTextField = connections;
    _perDownloadThrottleButton = throttle;
    _perDownloadThrottleTextField = speed;
    _quitWhenDoneButton = quit;
    _putComputerToSleepButton = sleep;
    _postNotificationButton = notify;
    _playSoundButton = sound;
    _soundSettingsButton = soundSettings;
    setView(layout.finish());
}

// Parses the whole text strictly as a decimal number. Leading white space and a sign are accepted
// by strtoll, and trailing spaces are allowed below: "750 " gives 750, while "750k", "7 50" and an
// empty field give none.
std::optional<std::int64_t> QZGeneralPreferencesViewController::integerIn(const appkit::TextField& field) {
    const std::string text = field.stringValue();
    // strtoll sets errno on overflow but does not clear it on success, so an ERANGE left by an
    // earlier call would make a good number look out of range.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // An end pointer that has not moved means no digits were read, which a result of 0 alone could
    // not tell from a typed "0".
    if (end == text.c_str() || errno == ERANGE) {
        return std::nullopt;
    }
    for (; *end; ++end) {
        if (*end != ' ') {
            return std::nullopt;
        }
    }
    return value;
}

// Can run again at any time to bring the controls back in line with the stored settings. Only the
// observer registration is limited to the first run.
void QZGeneralPreferencesViewController::loadPreferences() {
    // Must come first: before loadView has run the outlets are empty, and the updates below would
    // be skipped silently.
    loadViewIfNeeded();
    if (!_innerInit) {
        std::weak_ptr<QZGeneralPreferencesViewController> weak =
            std::static_pointer_cast<QZGeneralPreferencesViewController>(shared_from_this());
        // The block holds the pane weakly, so the notification center does not keep it alive, and
        // a notification that arrives after the pane is gone does nothing. The token is kept in a
        // member so that the registration is held for as long as the pane.
        _qualityObservation = foundation::NotificationCenter::defaultCenter().addObserver(
            qualitySelectionPreferenceDidChange, nullptr, [weak](const foundation::Notification&) {
                if (auto self = weak.lock()) {
                    self->_updateQualitySelectionPreference();
                }
            });
        _innerInit = true;
    }
    setState(_automaticallyRemoveFinishedDownloadsButton, QZPrefs::automaticallyRemoveCompletedDownloads);
    setState(_automaticallyStartsDownloadsButton, QZPrefs::automaticallyStartsDownloads);
    _updateQualitySelectionPreference();
    // One copy supplies both fields, so the width and height shown come from the same stored pair.
    const QZPrefs::SizeLimit size = QZPrefs::customSizeLimit;
    if (auto field = _customWidthRestrictionsTextField.lock()) {
        field->setIntegerValue(size.width);
    }
    if (auto field = _customHeightRestrictionsTextField.lock()) {
        field->setIntegerValue(size.height);
    }
    if (auto field = _maxNumberOfConcurrentDownloadsTextField.lock()) {
        field->setIntegerValue(QZPrefs::maxNumberOfConcurrentDownloads);
    }
    if (auto field = _maximumNumberOfConnectionsPerDownloadTextField.lock()) {
        field->setIntegerValue(QZPrefs::maximumNumberOfConnectionsPerDownload);
    }
    setState(_quitWhenDoneButton, QZPrefs::quitWhenDone);
    setState(_postNotificationButton, QZPrefs::postsNotificationWhenDone);
    setState(_playSoundButton, QZPrefs::playsSoundWhenDone);
    setState(_putComputerToSleepButton, QZPrefs::putComputerToSleepWhenDone);
    // An empty optional means no limit. The presence of a value alone decides the check box and
    // the field's visibility, so there is no separate on/off setting to keep in step.
    const std::optional<std::int64_t> throttle = QZPrefs::downloadThrottle;
    setState(_perDownloadThrottleButton, throttle.has_value());
    if (auto field = _perDownloadThrottleTextField.lock()) {
        // A stored limit shows its field: the box is on, so its number must be seen.
        field->setHidden(!throttle);
        if (throttle) {
            // Bytes per second become kB/s by integer division: 5,000,000 shows as 5000, and a
            // stored 1,500 would show as 1. Showing the number does not change the stored limit.
            field->setIntegerValue(*throttle / 1000);
        }
    }
    setHidden(_soundSettingsButton, !QZPrefs::playsSoundWhenDone);
}

// Runs both from loadPreferences and from the quality notification. It sets controls from the
// preferences and itself stores and posts nothing, so answering the notification does not start
// another round.
void QZGeneralPreferencesViewController::_updateQualitySelectionPreference() {
    const auto quality = QZPrefs::qualitySelectionPreference.get();
    if (auto popUp = _qualityPreferencePopUpButton.lock()) {
        // The item is found by its tag, so the order and the titles of the pop-up's items can
        // change without affecting the selection.
        popUp->selectItemWithTag(static_cast<std::int64_t>(quality));
    }
    setHidden(_customSizeRestrictionsView, quality != QZQualitySelectionPreference::custom);
    setState(_preferMP4DownloadsButton, QZPrefs::preferMP4Downloads);
    setState(_forceMP4FormatButton, QZPrefs::forceMP4Downloads);
}

void QZGeneralPreferencesViewController::qualityPreferenceChanged(appkit::Control&) {
    auto popUp = _qualityPreferencePopUpButton.lock();
    // Without a pop-up or a selected item there is no tag to read, and the stored quality stays as
    // it is.
    auto item = popUp ? popUp->selectedItem() : nullptr;
    if (!item) {
        return;
    }
    const auto quality = static_cast<QZQualitySelectionPreference>(item->tag());
    QZPrefs::qualitySelectionPreference = quality;
    setHidden(_customSizeRestrictionsView, quality != QZQualitySelectionPreference::custom);
    // Posted after the preference is stored, because observers reread it: this pane's own observer
    // would otherwise select the old quality again in the pop-up.
    foundation::NotificationCenter::defaultCenter().post(qualitySelectionPreferenceDidChange);
}

void QZGeneralPreferencesViewController::customWidthDidChange(appkit::Control&) {
    if (auto field = _customWidthRestrictionsTextField.lock()) {
        // Width and height are stored as one value, so the pair is read, one half replaced and the
        // whole written back. With 1920 x 1080 stored, typing 1280 here gives 1280 x 1080. Writing
        // a fresh SizeLimit would lose the height.
        QZPrefs::SizeLimit size = QZPrefs::customSizeLimit;
        size.width = field->integerValue();
        QZPrefs::customSizeLimit = size;
    }
}

void QZGeneralPreferencesViewController::customHeightDidChange(appkit::Control&) {
    if (auto field = _customHeightRestrictionsTextField.lock()) {
        // The mirror of customWidthDidChange: the copy carries the stored width through unchanged.
        QZPrefs::SizeLimit size = QZPrefs::customSizeLimit;
        size.height = field->integerValue();
        QZPrefs::customSizeLimit = size;
    }
}

void QZGeneralPreferencesViewController::toggleAutomaticallyRemoveFinishedDownloads(appkit::Control&) {
    // The box is read before perform is called and the block captures only the resulting bool, so
    // it needs neither the pane nor the control when it runs.
    const bool on = isOnNow(_automaticallyRemoveFinishedDownloadsButton);
    QZPreferences::shared()->perform([on] { QZPrefs::automaticallyRemoveCompletedDownloads = on; });
}

void QZGeneralPreferencesViewController::toggleAutomaticallyStartsDownloads(appkit::Control&) {
    QZPrefs::automaticallyStartsDownloads = isOnNow(_automaticallyStartsDownloadsButton);
}

void QZGeneralPreferencesViewController::toggleForceMP4Format(appkit::Control&) {
    const bool on = isOnNow(_forceMP4FormatButton);
    QZPreferences::shared()->perform([on] { QZPrefs::forceMP4Downloads = on; });
}

void QZGeneralPreferencesViewController::togglePreferMP4Downloads(appkit::Control&) {
    const bool on = isOnNow(_preferMP4DownloadsButton);
    QZPreferences::shared()->perform([on] { QZPrefs::preferMP4Downloads = on; });
}

void QZGeneralPreferencesViewController::maxNumberOfConcurrentDownloadsChanged(appkit::Control&) {
    if (auto field = _maxNumberOfConcurrentDownloadsTextField.lock()) {
        QZPrefs::maxNumberOfConcurrentDownloads = field->integerValue();
    }
}

// Stores small values at once and asks before storing large ones. With a threshold of 9, typing 8
// is stored directly, while 9 brings up the alert and is stored only after Continue.
void QZGeneralPreferencesViewController::maximumNumberOfConnectionsPerDownloadDidChange(appkit::Control&) {
    // This strong pointer keeps the field alive through the modal alert, after which it is read or
    // written again.
    auto field = _maximumNumberOfConnectionsPerDownloadTextField.lock();
    if (!field) {
        return;
    }
    if (field->integerValue() < kConnectionsWarningThreshold) {
        QZPrefs::maximumNumberOfConnectionsPerDownload = field->integerValue();
        return;
    }
    auto alert = appkit::Alert::make();
    alert->setMessageText(Localized("You have set the value to a fairly high number which can have a great "
                                    "negative impact on the downloads."));
    alert->setInformativeText(Localized(
        "Creating too many connections to a single host can cause the host to refuse connections and "
        "can even lead to them blocking your IP address. When this happens, the downloads will fail. "
        "It is not recommended to set this value above 8."));
    addCancelButton(*alert);
    alert->addButton(Localized("Continue"));
    // Return codes follow the order in which the buttons were added. Cancel goes in first, so
    // Continue is the second; swapping the two calls above would store the number on Cancel.
    if (alert->runModal() == appkit::alertSecondButtonReturn) {
        QZPrefs::maximumNumberOfConnectionsPerDownload = field->integerValue();
    } else {
        // The field shows what is stored, not a number that was refused.
        field->setIntegerValue(QZPrefs::maximumNumberOfConnectionsPerDownload);
    }
}

// The presence of a stored limit is the on/off state, so ticking the box has to store a number
// straight away. It is always the default: unticking stores an empty optional, so an earlier
// custom limit is not remembered.
void QZGeneralPreferencesViewController::togglePerDownloadThrottle(appkit::Control&) {
    auto field = _perDownloadThrottleTextField.lock();
    if (isOnNow(_perDownloadThrottleButton)) {
        if (field) {
            QZViewAnimation::of(*field)->showWithFadeIn();
        }
        QZPrefs::downloadThrottle = std::optional<std::int64_t>(kDefaultThrottle);
        if (field) {
            // The field takes kB/s, so the default of 5,000,000 bytes per second appears as 5000.
            // It is set even if a number from an earlier limit is still in the field.
            field->setIntegerValue(kDefaultThrottle / 1000);
        }
        HMAnalytics::shared()->reportEvent("kestro.enable.download.throttle");
    } else {
        if (field) {
            QZViewAnimation::of(*field)->hideWithFadeOut();
        }
        // loadPreferences reads this empty optional as box off and field hidden. A stored 0 would
        // count as a limit and show the box as on.
        QZPrefs::downloadThrottle = std::optional<std::int64_t>();
        HMAnalytics::shared()->reportEvent("kestro.disable.download.throttle");
    }
}

void QZGeneralPreferencesViewController::restoreThrottleField() {
    if (auto field = _perDownloadThrottleTextField.lock()) {
        const std::optional<std::int64_t> stored = QZPrefs::downloadThrottle;
        // Converts back to the field's kB/s: a stored 2,500,000 shows 2500, and with no stored
        // limit the default shows as 5000. Only the field is changed, not the preference.
        field->setIntegerValue(stored ? *stored / 1000 : kDefaultThrottle / 1000);
    }
}

void QZGeneralPreferencesViewController::perDownloadThrottleDidChange(appkit::Control&) {
    auto field = _perDownloadThrottleTextField.lock();
    if (!field) {
        return;
    }
    // A limit of nothing or less would stop every download, and one past the
    // setting's range would wrap around: both keep the stored limit.
    const auto value = integerIn(*field);
    // The missing value is tested first, since the comparisons dereference the optional. Text that
    // is not a number, 0 and negative numbers all end here, and the field returns to the limit in
    // force.
    if (!value || *value < 1 || *value > kMaximumThrottleField) {
        restoreThrottleField();
        return;
    }
    // Typing 750 stores 750,000 bytes per second. The upper bound checked above is INT64_MAX /
    // 1000 rounded down, so this product cannot overflow.
    QZPrefs::downloadThrottle = std::optional<std::int64_t>(*value * 1000);
}

void QZGeneralPreferencesViewController::togglePostNotification(appkit::Control&) {
    QZPrefs::postsNotificationWhenDone = isOnNow(_postNotificationButton);
}

void QZGeneralPreferencesViewController::togglePlaySound(appkit::Control&) {
    const bool on = isOnNow(_playSoundButton);
    QZPrefs::playsSoundWhenDone = on;
    // The settings button is only of use while the sound is on, so it follows the box. This path
    // fades it in or out, whereas loadPreferences sets its visibility directly.
    if (auto button = _soundSettingsButton.lock()) {
        if (on) {
            QZViewAnimation::of(*button)->showWithFadeIn();
        } else {
            QZViewAnimation::of(*button)->hideWithFadeOut();
        }
    }
}

void QZGeneralPreferencesViewController::togglePutComputerToSleep(appkit::Control&) {
    const bool on = isOnNow(_putComputerToSleepButton);
    // Written through the preference's key, which names the same setting loadPreferences reads for
    // this box.
    QZPreferences::shared()->perform(
        [on] { QZPreferences::shared()->setBoolean(on, QZPrefs::putComputerToSleepWhenDone.key()); });
}

void QZGeneralPreferencesViewController::quitWhenDoneChanged(appkit::Control&) {
    QZPrefs::quitWhenDone = isOnNow(_quitWhenDoneButton);
}

// Unlike the other actions this one uses its sender: the popover is anchored to the bounds of the
// control that was clicked.
void QZGeneralPreferencesViewController::showSoundSettings(appkit::Control& sender) {
    auto content = std::make_shared<SoundSettingsView>(SoundSettingsView::soundNames(),
                                                       QZPreferences::shared()->changeObservation());
    content->setTitle(Localized("Sound Settings"));
    // A popover from an earlier click is closed before its pointer is replaced, so a second click
    // does not leave two open. The member also keeps the new popover alive after this method
    // returns.
    if (_soundSettingsPopover) {
        _soundSettingsPopover->close();
    }
    _soundSettingsPopover = std::make_shared<appkit::Popover>();
    _soundSettingsPopover->setContentViewController(content);
    _soundSettingsPopover->setBehavior(appkit::PopoverBehavior::transient);
    _soundSettingsPopover->show(sender.bounds(), sender, appkit::RectEdge::maxY);
}

void QZGeneralPreferencesViewController::clearCookies(appkit::Control&) {
    // A new controller is made for each click and no reference to it is kept here, so how long it
    // lives is up to presentAsSheet.
    std::make_shared<WebSiteDataManagementViewController>()->presentAsSheet(*this);
}

// Both guided-extraction flags mean "do not show", so writing false brings those prompts back. The
// last call resets the warnings that QZPrefs handles itself; all three steps are needed for a full
// reset.
void QZGeneralPreferencesViewController::resetWarnings(appkit::Control&) {
    auto prefs = QZPreferences::shared();
    prefs->setValue(foundation::Value(false), QZPrefKeys::suppressPlaylistPromptInUserGuidedExtraction.key);
    prefs->setBoolean(false, QZPrefKeys::dontShowUGEWarning.key);
    QZPrefs::resetWarnings();
}
