#pragma once
// The base of the History settings pane: its name and icon. The
// application's pane adds its own settings; loadPreferences() and
// savePreferences() here have nothing of the kit's to load or store.
#include "interfaces/QZCoreUI/QZPreferencePaneViewController.h"

class HMHistoryPreferencesViewController : public QZPreferencePaneViewController {
public:
    static constexpr const char* kNibName = "HMHistoryPreferencesViewController";

    // init(nibName:bundle:)
    explicit HMHistoryPreferencesViewController(std::string nibName = kNibName,
                                                const foundation::Bundle* bundle = nullptr)
        : QZPreferencePaneViewController(std::move(nibName), bundle) {}

    [[nodiscard]] std::string paneName() const override;
    [[nodiscard]] std::optional<std::string> paneIcon() const override { return "HistoryPreferences"; }
};
