#pragma once
// The "Updates" settings pane. How the application looks for updates.
#include "interfaces/QZCoreUI/QZPreferencePaneViewController.h"

#include <string>

class QZUpdatesViewController final : public QZPreferencePaneViewController {
public:
    QZUpdatesViewController();

    [[nodiscard]] std::string paneName() const override;
};
