/*
 * Builds the update pane's two check boxes and its button, and passes their state straight to and
 * from the shared BWUpdateProvider. loadView creates the controls and leaves weak pointers to the
 * check boxes; loadPreferences copies the updater's two settings into them, and the toggle actions
 * write them back.
 */
#include "app/src/ui/preferences/QZUpdatesViewController.h"

#include "app/src/ui/preferences/QZPaneLayout.h"

#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCoreUI/AppKitExtensions.h"
#include "interfaces/Updating/BWUpdateProvider.h"

QZUpdatesViewController::QZUpdatesViewController()
    : QZPreferencePaneViewController("QZUpdatesViewController") {}

std::string QZUpdatesViewController::paneName() const {
    return Localized("Updates");
}

void QZUpdatesViewController::loadView() {
    // shared_from_this needs the pane to be owned by a shared_ptr already, so the view cannot be
    // built from the constructor. The cast gives the actions below a target of this class.
    auto self = std::static_pointer_cast<QZUpdatesViewController>(shared_from_this());
    using Self = QZUpdatesViewController;
    QZPaneLayout layout(480);
    auto checks = appkit::Button::checkbox(Localized("Check for updates automatically"));
    checks->setIdentifier("_checkForUpdatesButton");
    checks->setTargetAction(self, "toggleCheckForUpdates:", &Self::toggleCheckForUpdates);
    layout.add(checks);
    auto downloads = appkit::Button::checkbox(Localized("Download updates automatically"));
    downloads->setIdentifier("_automaticallyDownloadUpdatesButton");
    downloads->setTargetAction(
        self, "toggleAutomaticallyDownloadUpdates:", &Self::toggleAutomaticallyDownloadUpdates);
    layout.add(downloads);
    auto now = appkit::Button::make(Localized("Check Now"));
    now->setIdentifier("checkForUpdates");
    now->setFrame({0, 0, 120, 28});
    now->setTargetAction(self, "checkForUpdates:", &Self::checkForUpdates);
    layout.add(now, 0, 120);
    // The members are weak: the check boxes live only as long as something else, such as the view
    // set below, holds them.
    _checkForUpdatesButton = checks;
    _automaticallyDownloadUpdatesButton = downloads;
    setView(layout.finish());
}

void QZUpdatesViewController::loadPreferences() {
    // Must come first: until loadView has run both weak pointers are empty and the settings would
    // have nowhere to go.
    loadViewIfNeeded();
    auto updater = BWUpdateProvider::shared();
    if (auto button = _checkForUpdatesButton.lock()) {
        button->setState(updater->automaticallyChecksForUpdates() ? appkit::ControlStateValue::on
                                                                  : appkit::ControlStateValue::off);
    }
    if (auto button = _automaticallyDownloadUpdatesButton.lock()) {
        button->setState(updater->automaticallyDownloadsUpdates() ? appkit::ControlStateValue::on
                                                                  : appkit::ControlStateValue::off);
    }
}

void QZUpdatesViewController::checkForUpdates(appkit::Control& sender) {
    BWUpdateProvider::shared()->checkForUpdates(&sender);
}

void QZUpdatesViewController::toggleCheckForUpdates(appkit::Control&) {
    auto button = _checkForUpdatesButton.lock();
    // The new value is read from the check box, not the sender. If the check box no longer exists,
    // false is stored.
    BWUpdateProvider::shared()->setAutomaticallyChecksForUpdates(button && isOn(button->state()));
}

void QZUpdatesViewController::toggleAutomaticallyDownloadUpdates(appkit::Control&) {
    auto button = _automaticallyDownloadUpdatesButton.lock();
    BWUpdateProvider::shared()->setAutomaticallyDownloadsUpdates(button && isOn(button->state()));
}
