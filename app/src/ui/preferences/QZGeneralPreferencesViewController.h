#pragma once
// The "General" settings pane. The general behaviour: quality, sounds, what happens when the queue is done.
#include "interfaces/QZCoreUI/QZPreferencePaneViewController.h"

#include <string>

class QZGeneralPreferencesViewController final : public QZPreferencePaneViewController {
public:
    QZGeneralPreferencesViewController();

    [[nodiscard]] std::string paneName() const override;
};
