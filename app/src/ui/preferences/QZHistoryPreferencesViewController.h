#pragma once
// The "History" settings pane, on the Hushmark kit's history pane: the kit's
// own settings, a check box for the engine's history synchronisation, and a
// button that clears the guided-extraction browser's history after asking
// (the history of completed downloads stays). Controls are found by their
// outlet's name as their identifier. Main thread.
#include "interfaces/Hushmark/HMHistoryPreferencesViewController.h"

#include "platform/appkit/Button.h"

#include <memory>
#include <string>

class QZHistoryPreferencesViewController final : public HMHistoryPreferencesViewController {
public:
    explicit QZHistoryPreferencesViewController(std::string nibName = "QZHistoryPreferencesViewController",
                                                const foundation::Bundle* bundle = nullptr)
        : HMHistoryPreferencesViewController(std::move(nibName), bundle) {}

    void loadPreferences() override;

    void toggleHistorySync(appkit::Control& sender);
    void clearUserGuidedExtractionHistory(appkit::Control& sender);

protected:
    void loadView() override;

private:
    std::weak_ptr<appkit::Button> _syncButton;
    std::weak_ptr<appkit::View> _syncView;
};
