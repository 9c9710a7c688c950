#include "app/src/ui/preferences/QZAppearancePreferencesViewController.h"

#include "app/src/QZProductPages.h"
#include "app/src/preferences_keys/QZApplicationPreferenceKeys.h"
#include "app/src/ui/dock/QZKestroDockProgress.h"
#include "app/src/ui/preferences/QZPaneControls.h"
#include "app/src/ui/preferences/QZPaneLayout.h"
#include "app/src/ui/status_bar_item/QZStatusBarItem.h"
#include "app/src/ui/status_bar_item/QZStatusBarItemView.h"

#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCoreUI/AppKitExtensions.h"

#include "platform/appkit/Application.h"
#include "platform/appkit/TextField.h"
#include "platform/appkit/Window.h"
#include "platform/appkit/Workspace.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

namespace {

constexpr double kWidth = 520;

void post(const char* name) {
    foundation::NotificationCenter::defaultCenter().post(name);
}

} // namespace

QZAppearancePreferencesViewController::QZAppearancePreferencesViewController()
    : QZPreferencePaneViewController("QZAppearancePreferencesViewController") {}

std::string QZAppearancePreferencesViewController::paneName() const {
    return Localized("Appearance");
}

void QZAppearancePreferencesViewController::loadView() {
    auto self = std::static_pointer_cast<QZAppearancePreferencesViewController>(shared_from_this());
    using Self = QZAppearancePreferencesViewController;
    auto label = [](const std::string& text) {
        auto field = appkit::TextField::labelWithString(text);
        field->setFrame({0, 0, 140, 22});
        return field;
    };
    auto checkbox = [](const std::string& title, const char* outlet) {
        auto box = appkit::Button::checkbox(title);
        box->setIdentifier(outlet);
        return box;
    };
    QZPaneLayout layout(kWidth);

    auto sorting = std::make_shared<appkit::PopUpButton>();
    sorting->setIdentifier("_queueSortingPopUpButton");
    sorting->addItems({Localized("Queue Order"), Localized("Name"), Localized("Progress")});
    sorting->setFrame({0, 0, 160, 26});
    sorting->setTargetAction(self, "queueSortingDidChange:", &Self::queueSortingDidChange);
    auto direction = std::make_shared<appkit::PopUpButton>();
    direction->setIdentifier("_queueSortingDirectionPopUpButton");
    direction->addItems({Localized("Ascending"), Localized("Descending")});
    direction->setFrame({0, 0, 140, 26});
    direction->setTargetAction(self,
                               "queueSortingDirectionDidChange:", &Self::queueSortingDirectionDidChange);
    layout.addRow({label(Localized("Sort the queue by:")), sorting, direction});

    auto grid = checkbox(Localized("Show the queue in a single column"), "_disableGridButton");
    grid->setTargetAction(self, "toggleDisableGrid:", &Self::toggleDisableGrid);
    layout.add(grid);
    auto thumbnails = checkbox(Localized("Hide thumbnails"), "_disableThumbnailsButton");
    thumbnails->setTargetAction(self, "toggleDisableThumbnails:", &Self::toggleDisableThumbnails);
    layout.add(thumbnails);
    layout.addGap(4);

    auto dock = checkbox(Localized("Show Kestro in the Dock"), "_showIconInDockButton");
    dock->setTargetAction(self, "toggleShowIconInDock:", &Self::toggleShowIconInDock);
    layout.add(dock);
    auto menuBar = checkbox(Localized("Show Kestro in the menu bar"), "_showKestroInMenuBarButton");
    menuBar->setTargetAction(self, "toggleShowKestroInMenuBar:", &Self::toggleShowKestroInMenuBar);
    layout.add(menuBar);
    layout.addGap(4);

    auto flag = checkbox(Localized("Show solidarity with Ukraine"), "_showSolidarityWithUkraineButton");
    flag->setFrame({0, 0, 260, 22});
    flag->setTargetAction(self, "toggleShowSolidarityWithUkraine:", &Self::toggleShowSolidarityWithUkraine);
    auto more = appkit::Button::make(Localized("More Information..."));
    more->setIdentifier("showMoreInformationAboutUkraine");
    more->setFrame({0, 0, 160, 28});
    more->setTargetAction(self, "showMoreInformationAboutUkraine:", &Self::showMoreInformationAboutUkraine);
    layout.addRow({flag, more});

    _queueSortingPopUpButton = sorting;
    _queueSortingDirectionPopUpButton = direction;
    _disableGridButton = grid;
    _disableThumbnailsButton = thumbnails;
    _showIconInDockButton = dock;
    _showKestroInMenuBarButton = menuBar;
    _showSolidarityWithUkraineButton = flag;
    setView(layout.finish());
}

void QZAppearancePreferencesViewController::loadPreferences() {
    loadViewIfNeeded();
    setState(_showSolidarityWithUkraineButton, QZPrefKeys::showSolidarityWithUkraine.read());
    setState(_disableGridButton, QZPrefKeys::disableGrid.read());
    setState(_disableThumbnailsButton, QZPrefKeys::disableThumbnails.read());
    setState(_showKestroInMenuBarButton, QZPrefKeys::showKestroInMenuBar.read());
    // While the Dock icon is hidden the menu-bar item is the only way in.
    if (auto menuBar = _showKestroInMenuBarButton.lock()) {
        menuBar->setEnabled(QZPrefs::showIconInDock);
    }
    setState(_showIconInDockButton, QZPrefs::showIconInDock);
    const auto sorting = QZPrefKeys::queueSorting.read();
    if (auto popUp = _queueSortingPopUpButton.lock()) {
        popUp->selectItem(sorting == 1 || sorting == 2 ? static_cast<long>(sorting) : 0L);
    }
    if (auto popUp = _queueSortingDirectionPopUpButton.lock()) {
        popUp->selectItem(QZPrefKeys::queueSortingDirection.read() == 1 ? 1L : 0L);
    }
}

void QZAppearancePreferencesViewController::queueSortingDidChange(appkit::Control&) {
    auto popUp = _queueSortingPopUpButton.lock();
    if (!popUp || popUp->indexOfSelectedItem() < 0) {
        return;
    }
    const auto index = popUp->indexOfSelectedItem();
    QZPreferences::shared()->perform([index] { QZPrefKeys::queueSorting.write(index); });
    post(QueueOrderingDidChange);
}

void QZAppearancePreferencesViewController::queueSortingDirectionDidChange(appkit::Control&) {
    auto popUp = _queueSortingDirectionPopUpButton.lock();
    if (!popUp || popUp->indexOfSelectedItem() < 0) {
        return;
    }
    const auto index = popUp->indexOfSelectedItem();
    QZPreferences::shared()->perform([index] { QZPrefKeys::queueSortingDirection.write(index); });
    post(QueueOrderingDidChange);
}

void QZAppearancePreferencesViewController::toggleDisableGrid(appkit::Control&) {
    const bool on = isOnNow(_disableGridButton);
    QZPreferences::shared()->perform([on] { QZPrefKeys::disableGrid.write(on); });
    post(gridDisabledDidChange);
}

void QZAppearancePreferencesViewController::toggleDisableThumbnails(appkit::Control&) {
    const bool on = isOnNow(_disableThumbnailsButton);
    QZPreferences::shared()->perform([on] { QZPrefKeys::disableThumbnails.write(on); });
    post(thumbnailsDisabledDidChange);
}

void QZAppearancePreferencesViewController::toggleShowKestroInMenuBar(appkit::Control&) {
    const bool on = isOnNow(_showKestroInMenuBarButton);
    // The box cannot be switched off while the Dock icon is hidden; a click
    // that got through anyway keeps the menu-bar item.
    const bool shown = on || !QZPrefs::showIconInDock;
    QZPreferences::shared()->perform([shown] { QZPrefKeys::showKestroInMenuBar.write(shown); });
    setState(_showKestroInMenuBarButton, shown);
    QZStatusBarItem::shared()->updateVisibility();
}

void QZAppearancePreferencesViewController::toggleShowIconInDock(appkit::Control&) {
    const bool dockShown = isOnNow(_showIconInDockButton);
    if (!dockShown && !QZPrefKeys::showKestroInMenuBar.read()) {
        QZPreferences::shared()->perform([] {
            QZPrefKeys::showKestroInMenuBar.write(true);
            QZStatusBarItem::shared()->updateVisibility();
        });
        setState(_showKestroInMenuBarButton, true);
    }
    QZPreferences::shared()->perform([dockShown] { QZPrefs::showIconInDock = dockShown; });
    if (auto menuBar = _showKestroInMenuBarButton.lock()) {
        menuBar->setEnabled(QZPrefs::showIconInDock);
    }
    auto application = appkit::Application::shared();
    application->setActivationPolicy(dockShown ? appkit::ActivationPolicy::regular
                                               : appkit::ActivationPolicy::accessory);
    std::weak_ptr<QZAppearancePreferencesViewController> weak =
        std::static_pointer_cast<QZAppearancePreferencesViewController>(shared_from_this());
    // The policy change may send the settings window behind others.
    foundation::DispatchQueue::main().async([weak] {
        appkit::Application::shared()->activate(true);
        auto self = weak.lock();
        if (self && self->isViewLoaded()) {
            if (appkit::Window* window = self->view()->window()) {
                window->makeKeyAndOrderFront();
            }
        }
    });
}

void QZAppearancePreferencesViewController::toggleShowSolidarityWithUkraine(appkit::Control&) {
    const bool on = isOnNow(_showSolidarityWithUkraineButton);
    QZPreferences::shared()->perform([on] { QZPrefKeys::showSolidarityWithUkraine.write(on); });
    auto dock = QZKestroDockProgress::kestroDockIconProgress();
    dock->setShowFlag(on);
    dock->updateDockIcon();
    if (auto item = QZStatusBarItem::existing(); item && item->statusBarItem() && item->itemView()) {
        item->itemView()->setNeedsDisplay(true);
    }
}

void QZAppearancePreferencesViewController::showMoreInformationAboutUkraine(appkit::Control&) {
    appkit::Workspace::shared().open(QZProductPages::solidarityInformation());
}
