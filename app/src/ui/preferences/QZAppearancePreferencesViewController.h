#pragma once
// The "Appearance" settings pane: how the queue is sorted and laid out (grid
// or one column, with or without thumbnails), whether the application shows
// a Dock icon, a menu-bar item or both (never neither), and the solidarity
// flag on the Dock icon. Each control writes its application key at once
// and tells the parts of the application that depend on it.
//
// Controls are found by their outlet's name as their identifier
// ("_showIconInDockButton"). Main thread.
#include "interfaces/QZCoreUI/QZPreferencePaneViewController.h"

#include "platform/appkit/Button.h"
#include "platform/appkit/PopUpButton.h"

#include <memory>
#include <optional>
#include <string>

class QZAppearancePreferencesViewController final : public QZPreferencePaneViewController {
public:
    static constexpr const char* kPaneIdentifier = "QZAppearancePreferencesViewController";

    QZAppearancePreferencesViewController();

    [[nodiscard]] std::string paneName() const override;
    [[nodiscard]] std::optional<std::string> paneIcon() const override { return "AppearancePreferences"; }
    [[nodiscard]] std::string paneIdentifier() const override { return kPaneIdentifier; }

    void loadPreferences() override;

    void queueSortingDidChange(appkit::Control& sender);
    void queueSortingDirectionDidChange(appkit::Control& sender);
    void toggleDisableGrid(appkit::Control& sender);
    void toggleDisableThumbnails(appkit::Control& sender);
    void toggleShowKestroInMenuBar(appkit::Control& sender);
    void toggleShowIconInDock(appkit::Control& sender);
    void toggleShowSolidarityWithUkraine(appkit::Control& sender);
    void showMoreInformationAboutUkraine(appkit::Control& sender);

protected:
    void loadView() override;

private:
    std::weak_ptr<appkit::Button> _disableGridButton;
    std::weak_ptr<appkit::Button> _disableThumbnailsButton;
    std::weak_ptr<appkit::PopUpButton> _queueSortingPopUpButton;
    std::weak_ptr<appkit::PopUpButton> _queueSortingDirectionPopUpButton;
    std::weak_ptr<appkit::Button> _showKestroInMenuBarButton;
    std::weak_ptr<appkit::Button> _showIconInDockButton;
    std::weak_ptr<appkit::Button> _showSolidarityWithUkraineButton;
};
