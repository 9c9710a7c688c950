/*
 * Checks the list of privacy rules and the preference pane built from it. The provider holds the
 * rules, each rule ties a title and an explanation to a boolean preference, and the pane turns
 * them into boxes that read and write those preferences.
 */
#include "HushmarkTest.h"

#include "platform/appkit/Button.h"
#include "platform/appkit/TextField.h"

namespace {

// Both keys belong to these tests and default to false, which an inverse rule shows as on and a
// plain rule as off.
QZPreferenceProperty<bool> disableFeature{"QZTestDisableFeature", false};
QZPreferenceProperty<bool> sendStatistics{"QZTestSendStatistics", false};

using HMPrivacyPolicyTest = HushmarkTest;

TEST_F(HMPrivacyPolicyTest, TheAnalyticsRuleIsTheDefaultUntilTheApplicationReplacesTheRules) {
    ASSERT_EQ(HMPrivacyPoliciesProvider::privacyPolicies().size(), 1u);
    EXPECT_EQ(HMPrivacyPoliciesProvider::privacyPolicies()[0].preferenceKey(),
              QZPrefs::analyticsEnabled.key());
    // Setting replaces the list and does not append: the analytics rule has to be passed again to
    // stay, and the result is 3 rules, not 4.
    HMPrivacyPoliciesProvider::setPrivacyPolicies(
        {HMPrivacyPolicyRule::analytics(),
         HMPrivacyPolicyRule("Enable Top Downloads Feature", disableFeature, "x", true),
         HMPrivacyPolicyRule("Send Anonymous Site Statistics", sendStatistics, "y", false)});
    EXPECT_EQ(HMPrivacyPoliciesProvider::privacyPolicies().size(), 3u);
}

TEST_F(HMPrivacyPolicyTest, PaneShowsOneBoxPerRuleAndAnInverseRuleFlipsItsPreference) {
    HMPrivacyPoliciesProvider::setPrivacyPolicies(
        {HMPrivacyPolicyRule("Enable Top Downloads Feature", disableFeature, "If enabled, ...", true),
         HMPrivacyPolicyRule("Send Anonymous Site Statistics", sendStatistics, "An anonymous statistic ...",
                             false)});
    auto pane = std::make_shared<HMPrivacyPolicyPreferencesViewController>();
    EXPECT_EQ(pane->paneIdentifier(), "HMPrivacyPolicyPreferencesViewController");
    EXPECT_EQ(pane->nibBundle().bundleIdentifier, "com.brackwell.HushmarkUI");
    // Builds the boxes and labels in the order of the rules, so index 0 is the inverse rule and
    // index 1 the plain one.
    pane->loadPreferences();
    ASSERT_EQ(pane->ruleButtons().size(), 2u);
    EXPECT_EQ(pane->ruleButtons()[0]->title(), "Enable Top Downloads Feature");
    EXPECT_EQ(pane->explanationLabels()[1]->stringValue(), "An anonymous statistic ...");
    EXPECT_EQ(pane->ruleButtons()[0]->state(), appkit::ControlStateValue::on)
        << "disable=false shows as enabled";
    EXPECT_EQ(pane->ruleButtons()[1]->state(), appkit::ControlStateValue::off);

    // The box goes from on to off, and the inverse rule stores the opposite of off, which is true.
    pane->ruleButtons()[0]->performClick();
    EXPECT_TRUE(disableFeature.get()) << "switching the inverse rule off sets the disable key";
    pane->ruleButtons()[1]->performClick();
    EXPECT_TRUE(sendStatistics.get());

    // Written past the pane, whose box still shows on from the click until the preferences are
    // loaded again.
    sendStatistics = false;
    pane->loadPreferences();
    EXPECT_EQ(pane->ruleButtons()[1]->state(), appkit::ControlStateValue::off)
        << "loading reads the store again";
}

TEST_F(HMPrivacyPolicyTest, HistoryPaneBaseKeepsTheApplicationsNib) {
    HMHistoryPreferencesViewController pane("QZHistoryPreferencesViewController",
                                            &foundation::Bundle::main());
    // The identifier is the nib name passed in, while the pane name comes from the base class.
    EXPECT_EQ(pane.paneIdentifier(), "QZHistoryPreferencesViewController");
    EXPECT_EQ(pane.paneName(), "History");
}

} // namespace
