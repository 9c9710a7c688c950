#pragma once
// The "Advanced" settings pane. Settings that only need changing when something goes wrong.
#include "interfaces/QZCoreUI/QZPreferencePaneViewController.h"

#include <string>

class QZAdvancedPreferencesViewController final : public QZPreferencePaneViewController {
public:
    QZAdvancedPreferencesViewController();

    [[nodiscard]] std::string paneName() const override;
};
