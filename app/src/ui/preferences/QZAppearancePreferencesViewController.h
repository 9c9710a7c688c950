#pragma once
// The "Appearance" settings pane. How the queue looks, and where the application shows itself (Dock, menu
// bar).
#include "interfaces/QZCoreUI/QZPreferencePaneViewController.h"

#include <string>

class QZAppearancePreferencesViewController final : public QZPreferencePaneViewController {
public:
    QZAppearancePreferencesViewController();

    [[nodiscard]] std::string paneName() const override;
};
