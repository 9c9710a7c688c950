#pragma once
// The "Search Engines" settings pane. The search engines of the search panel.
#include "interfaces/QZCoreUI/QZPreferencePaneViewController.h"

#include <string>

class QZSearchEnginesViewController final : public QZPreferencePaneViewController {
public:
    QZSearchEnginesViewController();

    [[nodiscard]] std::string paneName() const override;
};
