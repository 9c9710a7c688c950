#pragma once
// The "Supported Sites" settings pane. The built-in sites and their per-site options.
#include "interfaces/QZCoreUI/QZPreferencePaneViewController.h"

#include <string>

class QZSupportedSitesViewController final : public QZPreferencePaneViewController {
public:
    QZSupportedSitesViewController();

    [[nodiscard]] std::string paneName() const override;
};
