#pragma once
// The "Updates" settings pane: automatic update checks, automatic update
// downloads, and a button that checks at once. Everything belongs to the
// updater (BWUpdateProvider); the pane keeps nothing. Controls are found by
// their outlet's name as their identifier. Main thread.
#include "interfaces/QZCoreUI/QZPreferencePaneViewController.h"

#include "platform/appkit/Button.h"

#include <memory>
#include <optional>
#include <string>

class QZUpdatesViewController final : public QZPreferencePaneViewController {
public:
    QZUpdatesViewController();

    [[nodiscard]] std::string paneName() const override;
    [[nodiscard]] std::optional<std::string> paneIcon() const override { return "UpdatePreferences"; }

    void loadPreferences() override;

    void checkForUpdates(appkit::Control& sender);
    void toggleCheckForUpdates(appkit::Control& sender);
    void toggleAutomaticallyDownloadUpdates(appkit::Control& sender);

protected:
    void loadView() override;

private:
    std::weak_ptr<appkit::Button> _checkForUpdatesButton;
    std::weak_ptr<appkit::Button> _automaticallyDownloadUpdatesButton;
};
