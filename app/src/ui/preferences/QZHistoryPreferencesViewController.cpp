/*
 * Builds the History pane's view and connects its two controls. loadPreferences copies the stored
 * synchronization setting into the check box, and toggleHistorySync writes the box back to the
 * same setting. The clear button touches no preference: it asks first and then empties the history
 * held by the shared UGECore.
 */
#include "app/src/ui/preferences/QZHistoryPreferencesViewController.h"

#include "app/src/ui/preferences/QZPaneLayout.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/KestroCore/UGECore.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCoreUI/AppKitExtensions.h"

#include "platform/appkit/Alert.h"
#include "platform/appkit/Font.h"
#include "platform/appkit/TextField.h"

namespace {

constexpr double kWidth = 480;

} // namespace

void QZHistoryPreferencesViewController::loadView() {
    auto self = std::static_pointer_cast<QZHistoryPreferencesViewController>(shared_from_this());
    using Self = QZHistoryPreferencesViewController;
    auto sync = appkit::Button::checkbox(Localized("Synchronize the download history"));
    sync->setIdentifier("_syncButton");
    sync->setTargetAction(self, "toggleHistorySync:", &Self::toggleHistorySync);
    auto explanation = appkit::TextField::labelWithString(
        Localized("The history of completed downloads is kept with your other settings."));
    explanation->setFont(appkit::Font::systemFont(appkit::Font::smallSystemFontSize()));
    explanation->setFrame({0, 0, kWidth - 2 * QZPaneLayout::kMargin, 18});
    // The inner layout is narrower by both margins of the outer one, into which it is placed as a
    // single view.
    QZPaneLayout syncLayout(kWidth - 2 * QZPaneLayout::kMargin, 0);
    syncLayout.add(sync);
    syncLayout.add(explanation, 20);
    auto syncView = syncLayout.finish();
    syncView->setIdentifier("_syncView");

    auto clear = appkit::Button::make(Localized("Clear Guided Extraction History..."));
    clear->setIdentifier("clearUserGuidedExtractionHistory");
    clear->setFrame({0, 0, 260, 28});
    clear->setTargetAction(self,
                           "clearUserGuidedExtractionHistory:", &Self::clearUserGuidedExtractionHistory);

    QZPaneLayout layout(kWidth);
    layout.add(syncView);
    layout.add(clear, 0, 260);
    // Weak outlets: the view tree has to keep these controls alive once the local pointers are
    // gone.
    _syncButton = sync;
    _syncView = syncView;
    setView(layout.finish());
}

void QZHistoryPreferencesViewController::loadPreferences() {
    // The base pane loads its own settings first. The view must then exist before the outlet is
    // locked, or the box would keep its initial state.
    HMHistoryPreferencesViewController::loadPreferences();
    loadViewIfNeeded();
    if (auto button = _syncButton.lock()) {
        button->setState(QZPrefs::synchronizeHistory ? appkit::ControlStateValue::on
                                                     : appkit::ControlStateValue::off);
    }
}

void QZHistoryPreferencesViewController::toggleHistorySync(appkit::Control&) {
    auto button = _syncButton.lock();
    // The box is the only source of the new value, and an outlet that is gone counts as off.
    QZPrefs::synchronizeHistory = button && isOn(button->state());
}

void QZHistoryPreferencesViewController::clearUserGuidedExtractionHistory(appkit::Control&) {
    auto alert = appkit::Alert::make();
    alert->setMessageText(Localized("Do you really want to clear all history?"));
    alert->setInformativeText(Localized("This action cannot be undone."));
    addCancelButton(*alert);
    alert->addButton(Localized("Clear"))->setHasDestructiveAction(true);
    // Cancel was added first, so Clear is the second button. Any other result leaves the history
    // untouched, which matters because clearAll cannot be undone.
    if (alert->runModal() == appkit::alertSecondButtonReturn) {
        UGECore::shared()->historyController().clearAll();
    }
}
