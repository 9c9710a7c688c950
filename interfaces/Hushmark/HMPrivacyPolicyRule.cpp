/*
 * Keeps the list of privacy rules in one function-local static that is filled with the analytics
 * rule on first read. Replacing the list ends the use of that default until a reset.
 */
#include "interfaces/Hushmark/HMPrivacyPolicyRule.h"

#include "interfaces/Hushmark/HushmarkPreferences.h"
#include "interfaces/QZCore/Localized.h"

#include <optional>

namespace {

std::optional<std::vector<HMPrivacyPolicyRule>>& rulesSlot() {
    static std::optional<std::vector<HMPrivacyPolicyRule>> slot;
    return slot;
}

} // namespace

HMPrivacyPolicyRule HMPrivacyPolicyRule::analytics() {
    return HMPrivacyPolicyRule(Localized("Send Anonymous Usage Data"), QZPrefs::analyticsEnabled,
                               Localized("If enabled, anonymous information about which features are used "
                                         "helps us decide what to improve. "
                                         "No personal information is collected."),
                               false);
}

const std::vector<HMPrivacyPolicyRule>& HMPrivacyPoliciesProvider::privacyPolicies() {
    auto& slot = rulesSlot();
    // Only an unset slot gets the default. An empty list passed to setPrivacyPolicies() counts as
    // set, so the pane then shows no rules.
    if (!slot) {
        slot = std::vector<HMPrivacyPolicyRule>{HMPrivacyPolicyRule::analytics()};
    }
    return *slot;
}

void HMPrivacyPoliciesProvider::setPrivacyPolicies(std::vector<HMPrivacyPolicyRule> rules) {
    rulesSlot() = std::move(rules);
}

void HMPrivacyPoliciesProvider::resetForTesting() {
    // Back to unset, so the next read builds the analytics rule again.
    rulesSlot().reset();
}
