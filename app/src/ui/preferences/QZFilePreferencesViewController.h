#pragma once
// The "Destination" settings pane. Where downloads go and how their files are named.
#include "interfaces/QZCoreUI/QZPreferencePaneViewController.h"

#include <string>

class QZFilePreferencesViewController final : public QZPreferencePaneViewController {
public:
    // Posted, with no object, when the file-name template is edited.
    static constexpr const char* fileNameFormatDidChangeNotification =
        "QZFilePreferencesViewController.fileNameFormatDidChangeNotification";

    static constexpr const char* kPaneIdentifier = "com.brackwell.destination.settings.pane";

    QZFilePreferencesViewController();

    [[nodiscard]] std::string paneName() const override;
    [[nodiscard]] std::string paneIdentifier() const override { return kPaneIdentifier; }
};
