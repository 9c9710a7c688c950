#pragma once
// The "Subtitles & Audio" settings pane. Which subtitle and audio tracks are chosen.
#include "interfaces/QZCoreUI/QZPreferencePaneViewController.h"

#include <string>

class QZSubtitlesPreferencesViewController final : public QZPreferencePaneViewController {
public:
    QZSubtitlesPreferencesViewController();

    [[nodiscard]] std::string paneName() const override;
};
