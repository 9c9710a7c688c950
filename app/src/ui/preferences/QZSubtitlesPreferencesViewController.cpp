/*
 * Connects the subtitle and audio settings to their controls, with two ways of storing. Check
 * boxes and radio buttons write their preference as soon as they are clicked, while the two title
 * lists are edited in their array controllers and stored only by savePreferences(). loadView()
 * creates the controllers and tables, and loadPreferences() fills them from the preferences. This
 * pane is also the delegate of both tables and gives each row its Remove action, which goes back
 * through the controller so that the table redraws.
 */
#include "app/src/ui/preferences/QZSubtitlesPreferencesViewController.h"

#include "app/src/ui/preferences/QZPaneControls.h"
#include "app/src/ui/preferences/QZPaneLayout.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCoreUI/AppKitExtensions.h"

#include "platform/appkit/TextField.h"

namespace {

constexpr double kWidth = 520;
constexpr double kTableWidth = 300;

} // namespace

QZSubtitlesPreferencesViewController::QZSubtitlesPreferencesViewController()
    : QZPreferencePaneViewController("QZSubtitlesPreferencesViewController") {}

std::string QZSubtitlesPreferencesViewController::paneName() const {
    return Localized("Subtitles & Audio");
}

void QZSubtitlesPreferencesViewController::loadView() {
    auto self = std::static_pointer_cast<QZSubtitlesPreferencesViewController>(shared_from_this());
    using Self = QZSubtitlesPreferencesViewController;
    QZPaneLayout layout(kWidth);
    // Adding the box to the layout also keeps it alive: callers store the result in a weak outlet,
    // and the layout's row holds a strong reference until finish() puts the box into the view.
    auto checkbox = [&](const std::string& title, const char* outlet, const char* action,
                        void (Self::*method)(appkit::Control&)) {
        auto box = appkit::Button::checkbox(title);
        box->setIdentifier(outlet);
        box->setTargetAction(self, action, method);
        layout.add(box);
        return box;
    };
    _downloadsSubtitlesButton = checkbox(Localized("Download subtitles"), "_downloadsSubtitlesButton",
                                         "toggleDownloadSubtitles:", &Self::toggleDownloadSubtitles);
    _downloadsSubtitlesOnlyButton =
        checkbox(Localized("Download only the subtitles"), "_downloadsSubtitlesOnlyButton",
                 "toggleDownloadSubtitlesOnly:", &Self::toggleDownloadSubtitlesOnly);
    _keepSubtitlesFormatButton =
        checkbox(Localized("Keep subtitles in their original format"), "_keepSubtitlesFormatButton",
                 "toggleKeepOriginalSubtitlesFormat:", &Self::toggleKeepOriginalSubtitlesFormat);

    auto single = appkit::Button::radio(Localized("One subtitle track per download"));
    single->setIdentifier("_singleModeButton");
    single->setTargetAction(self, "toggleSubtitleDownloadMode:", &Self::toggleSubtitleDownloadMode);
    layout.add(single);
    auto multiple = appkit::Button::radio(Localized("Several subtitle tracks per download"));
    multiple->setIdentifier("_multipleModeButton");
    multiple->setTargetAction(self, "toggleSubtitleDownloadMode:", &Self::toggleSubtitleDownloadMode);
    layout.add(multiple);
    _singleModeButton = single;
    _multipleModeButton = multiple;

    // Builds a heading, a controller and a table for one list, and fills the two outlets passed by
    // reference. Both lists go through here, so a change applies to subtitles and audio alike.
    auto table = [&](const std::string& title, const char* outlet,
                     std::weak_ptr<QZSubtitleLanguageArrayController>& controllerOutlet,
                     std::weak_ptr<QZSubtitleLanguageTableView>& tableOutlet) {
        auto label = appkit::TextField::labelWithString(title);
        label->setFrame({0, 0, kWidth, 22});
        layout.add(label);
        auto controller = std::make_shared<QZSubtitleLanguageArrayController>();
        auto tableView = std::make_shared<QZSubtitleLanguageTableView>(controller, kTableWidth);
        tableView->setIdentifier(outlet);
        // The table's constructor has already loaded once without a delegate. That does no harm,
        // since the controller is still empty; the rows that setContent() brings later get their
        // Remove buttons.
        tableView->setDelegate(std::weak_ptr<QZSubtitleLanguageTableViewDelegate>(self));
        // The width is passed explicitly because a lone view would otherwise be stretched to 520 -
        // 2 * 20 = 480, while the table lays its rows out for 300.
        layout.add(tableView, 0, kTableWidth);
        // The table holds the strong reference to its controller. Both outlets are weak, so the
        // controller lasts as long as the table unless something else holds it.
        controllerOutlet = controller;
        tableOutlet = tableView;
    };
    table(Localized("Preferred subtitle titles, in order:"), "_subtitleTitlesTableView",
          _subtitleTitlesArrayController, _subtitleTitlesTableView);
    table(Localized("Preferred audio track titles, in order:"), "_audioTitlesTableView",
          _audioTitlesArrayController, _audioTitlesTableView);
    setView(layout.finish());
}

void QZSubtitlesPreferencesViewController::loadPreferences() {
    // Must come first: the check boxes and controllers exist only after loadView(), and setting a
    // missing outlet silently does nothing.
    loadViewIfNeeded();
    setState(_downloadsSubtitlesButton, QZPrefs::downloadsSubtitles);
    setState(_downloadsSubtitlesOnlyButton, QZPrefs::downloadSubtitlesOnly);
    setState(_keepSubtitlesFormatButton, QZPrefs::keepOriginalSubtitlesFormat);
    // Shared with viewWillAppear(), so both fill the subtitle list in the same way.
    reloadSubtitleTitles();
    if (auto audio = _audioTitlesArrayController.lock()) {
        audio->setContent(QZSubtitleLanguageArrayController::rows(QZPrefs::automaticAudioSelectionTitles));
    }
    // Any stored mode other than single selects the second radio button, so exactly one of the two
    // is on after a load.
    const bool single = QZPrefs::subtitleDownloadMode.get() == QZPrefs::SubtitleDownloadMode::single;
    setState(_singleModeButton, single);
    setState(_multipleModeButton, !single);
}

// Replaces all rows with new objects made from the stored titles, and the table rebuilds itself
// through the controller's callback.
void QZSubtitlesPreferencesViewController::reloadSubtitleTitles() {
    if (auto subtitles = _subtitleTitlesArrayController.lock()) {
        subtitles->setContent(
            QZSubtitleLanguageArrayController::rows(QZPrefs::automaticSubtitleSelectionTitles));
    }
}

void QZSubtitlesPreferencesViewController::viewWillAppear() {
    QZPreferencePaneViewController::viewWillAppear();
    // Reads the stored subtitle titles again each time the pane appears, so edits to that list not
    // yet saved are replaced. The audio list is not read again here.
    reloadSubtitleTitles();
}

// Stores only the two lists, because the other controls have written their values when clicked. A
// controller that is gone leaves its stored list as it was instead of emptying it. Titles are
// saved in row order and unfiltered, blank ones included.
void QZSubtitlesPreferencesViewController::savePreferences() {
    auto subtitles = _subtitleTitlesArrayController.lock();
    auto audio = _audioTitlesArrayController.lock();
    QZPreferences::shared()->perform([&] {
        if (subtitles) {
            QZPrefs::automaticSubtitleSelectionTitles = subtitles->languages();
        }
        if (audio) {
            QZPrefs::automaticAudioSelectionTitles = audio->languages();
        }
    });
}

void QZSubtitlesPreferencesViewController::toggleDownloadSubtitles(appkit::Control&) {
    const bool on = isOnNow(_downloadsSubtitlesButton);
    QZPrefs::downloadsSubtitles = on;
    if (on) {
        return;
    }
    if (auto only = _downloadsSubtitlesOnlyButton.lock()) {
        only->setEnabled(false);
        // Switching subtitles off also withdraws "only the subtitles", both in the box and in the
        // preference, so that the choice does not stay stored without the one it depends on.
        if (isOn(only->state())) {
            only->setState(appkit::ControlStateValue::off);
            QZPrefs::downloadSubtitlesOnly = false;
        }
    }
}

void QZSubtitlesPreferencesViewController::toggleDownloadSubtitlesOnly(appkit::Control&) {
    QZPrefs::downloadSubtitlesOnly = isOnNow(_downloadsSubtitlesOnlyButton);
}

void QZSubtitlesPreferencesViewController::toggleKeepOriginalSubtitlesFormat(appkit::Control&) {
    QZPrefs::keepOriginalSubtitlesFormat = isOnNow(_keepSubtitlesFormatButton);
}

// Both radio buttons share this action, and the sender's address tells which was clicked. The
// other button is turned off here, and the mode is stored at once.
void QZSubtitlesPreferencesViewController::toggleSubtitleDownloadMode(appkit::Control& sender) {
    auto single = _singleModeButton.lock();
    auto multiple = _multipleModeButton.lock();
    if (single && &sender == single.get()) {
        if (multiple) {
            multiple->setState(appkit::ControlStateValue::off);
        }
        QZPreferences::shared()->perform(
            [] { QZPrefs::subtitleDownloadMode = QZPrefs::SubtitleDownloadMode::single; });
    } else if (multiple && &sender == multiple.get()) {
        single->setState(appkit::ControlStateValue::off);
        QZPreferences::shared()->perform(
            [] { QZPrefs::subtitleDownloadMode = QZPrefs::SubtitleDownloadMode::multiple; });
    }
}

std::vector<QZTableRowAction>
QZSubtitlesPreferencesViewController::tableView(QZSubtitleLanguageTableView& tableView, long,
                                                QZTableRowActionEdge edge) {
    // Only the trailing edge has an action. The table asks for that edge when it builds its row
    // buttons.
    if (edge != QZTableRowActionEdge::trailing) {
        return {};
    }
    // Both tables call this delegate, so the table's address selects the list. Any table other
    // than the subtitle one is taken for the audio table.
    auto subtitleTable = _subtitleTitlesTableView.lock();
    std::weak_ptr<QZSubtitleLanguageArrayController> controller =
        subtitleTable.get() == &tableView ? _subtitleTitlesArrayController : _audioTitlesArrayController;
    // The action may be kept after the pane has gone, so it holds the controller weakly and then
    // does nothing.
    QZTableRowAction remove{Localized("Remove"), true, [controller](QZTableRowAction&, long row) {
                                auto target = controller.lock();
                                if (!target) {
                                    return;
                                }
                                // This is a copy of the list, so the controller's own rows stay
                                // untouched until setContent() replaces them. Removing row 1 of
                                // "en", "de", "fr" hands over "en", "fr".
                                auto rows = target->arrangedObjects();
                                // The index was fixed when the button was made, and erasing
                                // outside the list would be undefined behaviour.
                                if (row < 0 || row >= static_cast<long>(rows.size())) {
                                    return;
                                }
                                rows.erase(rows.begin() + row);
                                // Going through setContent() makes the table rebuild, which gives
                                // the rows after the removed one their new indices.
                                target->setContent(std::move(rows));
                            }};
    return {remove};
}
