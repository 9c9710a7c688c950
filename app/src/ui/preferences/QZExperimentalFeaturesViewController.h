#pragma once
// The "Experimental" settings pane: an explanation that newer features may
// misbehave on some sites, and switches that turn two of them off (the
// thumbnail as the cover image of MP4 files, HEVC video in MP4 files). Built
// from the Hushmark kit's option controllers in a stack view; they are made
// once and laid out again at every load. Main thread.
#include "interfaces/Hushmark/HMOptionViewControllers.h"
#include "interfaces/QZCoreUI/QZPreferencePaneViewController.h"

#include "platform/appkit/StackView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZExperimentalFeaturesViewController final : public QZPreferencePaneViewController {
public:
    static constexpr const char* kPaneIdentifier = "QZExperimentalFeaturesViewController";

    QZExperimentalFeaturesViewController();

    [[nodiscard]] std::string paneName() const override;
    // The application's own icon.
    [[nodiscard]] std::optional<std::string> paneIcon() const override { return "NSApplicationIcon"; }
    [[nodiscard]] std::string paneIdentifier() const override { return kPaneIdentifier; }

    void loadPreferences() override;

    [[nodiscard]] const std::vector<std::shared_ptr<HMOptionBaseViewController>>& controllers() const {
        return _controllers;
    }
    [[nodiscard]] std::shared_ptr<appkit::StackView> stackView() const { return _stackView.lock(); }

protected:
    void loadView() override;

private:
    [[nodiscard]] std::vector<std::shared_ptr<HMOptionBaseViewController>> _createControllers() const;
    void updateOptions();

    std::weak_ptr<appkit::StackView> _stackView;
    std::vector<std::shared_ptr<HMOptionBaseViewController>> _controllers;
};
