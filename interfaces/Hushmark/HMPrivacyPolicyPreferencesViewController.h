#pragma once
// The Privacy settings pane: one check box per rule of
// HMPrivacyPoliciesProvider, each with its explanation below it. Loading
// the pane builds the boxes from the rules of that moment and sets them from
// the preferences; clicking a box writes its preference at once.
#include "interfaces/Hushmark/HMPrivacyPolicyRule.h"
#include "interfaces/QZCoreUI/QZPreferencePaneViewController.h"

#include <memory>
#include <vector>

namespace appkit {
class Button;
class TextField;
} // namespace appkit

class HMPrivacyPolicyPreferencesViewController : public QZPreferencePaneViewController {
public:
    static constexpr const char* kNibName = "HMPrivacyPolicyPreferencesViewController";

    // init(nibName:bundle:); by default the kit's own interface file.
    explicit HMPrivacyPolicyPreferencesViewController(std::string nibName = kNibName,
                                                      const foundation::Bundle* bundle = nullptr);

    [[nodiscard]] std::string paneName() const override;
    [[nodiscard]] std::optional<std::string> paneIcon() const override { return "PrivacyPreferences"; }

    void loadPreferences() override;

    // The rules shown and their boxes, in the same order.
    [[nodiscard]] const std::vector<HMPrivacyPolicyRule>& rules() const { return _rules; }
    [[nodiscard]] const std::vector<std::shared_ptr<appkit::Button>>& ruleButtons() const { return _buttons; }
    [[nodiscard]] const std::vector<std::shared_ptr<appkit::TextField>>& explanationLabels() const {
        return _labels;
    }

protected:
    void loadView() override;

private:
    void rebuild();
    std::vector<HMPrivacyPolicyRule> _rules;
    std::vector<std::shared_ptr<appkit::Button>> _buttons;
    std::vector<std::shared_ptr<appkit::TextField>> _labels;
};
