#pragma once
// The "Proxy Server" settings pane. The proxy server downloads go through.
#include "interfaces/QZCoreUI/QZPreferencePaneViewController.h"

#include <string>

class QZNetworkPreferencesViewController final : public QZPreferencePaneViewController {
public:
    QZNetworkPreferencesViewController();

    [[nodiscard]] std::string paneName() const override;
};
