#pragma once
// The "Experimental" settings pane. Features that are still being tried out.
#include "interfaces/QZCoreUI/QZPreferencePaneViewController.h"

#include <string>

class QZExperimentalFeaturesViewController final : public QZPreferencePaneViewController {
public:
    QZExperimentalFeaturesViewController();

    [[nodiscard]] std::string paneName() const override;
};
