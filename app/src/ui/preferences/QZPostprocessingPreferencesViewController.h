#pragma once
// The "Post-Processing" settings pane. What is done with a finished file.
#include "interfaces/QZCoreUI/QZPreferencePaneViewController.h"

#include <string>

class QZPostprocessingPreferencesViewController final : public QZPreferencePaneViewController {
public:
    QZPostprocessingPreferencesViewController();

    [[nodiscard]] std::string paneName() const override;
};
