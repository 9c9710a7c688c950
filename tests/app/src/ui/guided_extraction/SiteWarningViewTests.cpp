// One-time site warnings: which links a warning is about, once per version.
#include "app/src/ui/guided_extraction/SiteWarningView.h"

#include "interfaces/QZCore/QZPreferences.h"

#include "platform/appkit/Application.h"
#include "platform/appkit/ScriptedPresenter.h"
#include "platform/foundation/Bundle.h"

#include <gtest/gtest.h>

namespace {

// Checks which links a site warning applies to, under which key it is remembered, and when it is
// shown. Each configuration matches hosts and builds its own key; showIfNecessary() combines the
// two, and the scripted presenter records the alerts.
class SiteWarningViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        appkit::Application::resetSharedForTesting();
        presenter = appkit::ScriptedPresenter::install();
        // Puts back plain arguments, since a debug argument set by one test would force warnings
        // in the next.
        foundation::ProcessInfo::processInfo().arguments = {"kestro"};
    }
    void TearDown() override { appkit::Application::resetSharedForTesting(); }

    static foundation::URL url(const char* text) { return *foundation::URL::make(text); }

    const std::vector<SiteWarningConfiguration> configurations{
        {"Clips", 1, {"clips.example"}, "Clips needs a login.", ""},
        {"Talks", 2, {"talks.example", "talks.test"}, "Talks limits downloads.", ""},
    };
    std::shared_ptr<appkit::ScriptedPresenter> presenter;
};

TEST_F(SiteWarningViewTest, KeysNameTheSiteAndAnyVersionBeyondTheFirst) {
    EXPECT_EQ(configurations[0].didShowKey(), "QZDidShowClipsWarning");
    // Version 1 adds nothing to the key, version 2 adds _2. A raised version therefore has a new,
    // unset key, and the warning comes again.
    EXPECT_EQ(configurations[1].didShowKey(), "QZDidShowTalks_2Warning");
}

TEST_F(SiteWarningViewTest, AHostMatchesItselfAndItsSubdomainsOnly) {
    const auto& talks = configurations[1];
    EXPECT_TRUE(talks.matches(url("https://talks.example/v/1")));
    EXPECT_TRUE(talks.matches(url("https://www.TALKS.test/v/1")));
    EXPECT_FALSE(talks.matches(url("https://example.com/?u=talks.example")));
    // The name is the path here; a file address has no host to match.
    EXPECT_FALSE(talks.matches(url("file:///talks.example")));
}

TEST_F(SiteWarningViewTest, EachWarningComesOnceInListOrderUnlessAskedForAgain) {
    // The links run opposite to the configurations, so the alert order shows which list decides.
    SiteWarningView::showIfNecessary({url("https://talks.test/a"), url("https://clips.example/b")},
                                     configurations);
    EXPECT_EQ(presenter->alertMessages(),
              (std::vector<std::string>{"Clips needs a login.", "Talks limits downloads."}));
    EXPECT_TRUE(QZPreferences::shared()->boolean("QZDidShowTalks_2Warning", false));

    presenter->clearRecords();
    SiteWarningView::showIfNecessary({url("https://clips.example/c")}, configurations);
    EXPECT_TRUE(presenter->alerts().empty());

    foundation::ProcessInfo::processInfo().arguments = {"kestro", "--debug-clips-warning"};
    SiteWarningView::showIfNecessary({url("https://clips.example/c")}, configurations);
    EXPECT_EQ(presenter->alertMessages(), std::vector<std::string>{"Clips needs a login."});
}

} // namespace
