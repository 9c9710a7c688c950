#pragma once
// The "History" settings pane, on the Hushmark kit's history pane.
#include "interfaces/Hushmark/HMHistoryPreferencesViewController.h"

class QZHistoryPreferencesViewController final : public HMHistoryPreferencesViewController {
public:
    explicit QZHistoryPreferencesViewController(std::string nibName = "QZHistoryPreferencesViewController",
                                                const foundation::Bundle* bundle = nullptr)
        : HMHistoryPreferencesViewController(std::move(nibName), bundle) {}
};
