#pragma once
// One switch of the privacy pane: a title, the Boolean preference it stands
// for, an explanation, and whether the switch shows the preference inverted
// (on while the preference is false, as for a "disable" key).
// HMPrivacyPoliciesProvider holds the rules the pane shows, in order.
#include "interfaces/QZCore/QZPreferences.h"

#include <string>
#include <vector>

struct HMPrivacyPolicyRule {
    HMPrivacyPolicyRule(std::string title, QZPreferenceProperty<bool>& preference, std::string explanation,
                        bool inverse)
        : title(std::move(title)), preference(&preference), explanation(std::move(explanation)),
          inverse(inverse) {}

    // The kit's rule for anonymous usage events (QZPrefs::analyticsEnabled).
    [[nodiscard]] static HMPrivacyPolicyRule analytics();

    [[nodiscard]] const std::string& preferenceKey() const { return preference->key(); }
    // The switch's state: the preference, inverted when `inverse`.
    [[nodiscard]] bool isSwitchOn() const { return preference->get() != inverse; }
    void setSwitchOn(bool on) { preference->set(on != inverse); }

    std::string title;
    QZPreferenceProperty<bool>* preference; // a typed property lives as long as the program
    std::string explanation;
    bool inverse = false;
};

class HMPrivacyPoliciesProvider final {
public:
    // The rules the privacy pane shows; the analytics rule until replaced.
    [[nodiscard]] static const std::vector<HMPrivacyPolicyRule>& privacyPolicies();
    static void setPrivacyPolicies(std::vector<HMPrivacyPolicyRule> rules);
    static void resetForTesting();

    HMPrivacyPoliciesProvider() = delete;
};
