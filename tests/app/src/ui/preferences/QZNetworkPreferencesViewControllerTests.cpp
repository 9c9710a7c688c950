// The Proxy Server pane: the confirmation with its help button, what it
// shows of a stored proxy, and the rules by which it saves one.
#include "PreferencePaneTestSupport.h"

#include "app/src/ui/preferences/QZNetworkPreferencesViewController.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/QZCore/HelpBookManager.h"

#include "platform/appkit/MenuItem.h"
#include "platform/appkit/PopUpButton.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "tests/support/TemporaryFolder.h"

using namespace panetest;
using Pane = QZNetworkPreferencesViewController;

namespace {

// Checks how the Proxy Server pane turns its controls into one stored proxy configuration and
// back. Switching the proxy on asks for confirmation through the presenter, and after that the
// fields can be edited without anything being stored. savePreferences() then judges the fields
// together: it writes a complete configuration, or clears the stored one and switches the box off.
// The stored proxy and the help opener outlive a single test, so the fixture puts both back.
constexpr const char* kConfirmation = "Misconfiguring the proxy server settings may lead to unexpected "
                                      "behavior and inability to download anything.";

class ProxyPaneTest : public PaneTest {
protected:
    // The opener is dropped because a test may install one that captures its local variables by
    // reference, and those are gone once the test body has returned. The base class is torn down
    // last.
    void TearDown() override {
        QZPrefs::proxy.reset();
        HelpBookManager::shared()->setOpener({});
        PaneTest::TearDown();
    }
    // The outlet has to name a view of this pane, because the result is dereferenced without a
    // check.
    bool hidden(Pane& pane, const char* outlet) {
        return pane.view()->viewWithIdentifier(outlet)->isHidden();
    }
    // Turns the proxy on (confirming) and fills the fields.
    void fill(Pane& pane, const std::string& kind, const std::string& host, const std::string& port,
              const std::string& user = {}, const std::string& password = {}) {
        // Expects the proxy to be off: the click toggles the box, so with the proxy on it would
        // switch it off and leave the queued answer unused. Continue is the first button of this
        // alert, hence 1000.
        presenter->answer(kConfirmation, 1000);
        button(pane, "_useProxyButton").performClick();
        presenter->chooseMenuItem(kind);
        control<appkit::PopUpButton>(pane, "_proxyTypePopUpButton").performClick();
        type(field(pane, "_proxyHostTextField"), host);
        type(field(pane, "_proxyPortTextField"), port);
        type(field(pane, "_proxyUsernameTextField"), user);
        type(field(pane, "_proxyPasswordTextField"), password);
    }
};

TEST_F(ProxyPaneTest, TurningTheProxyOnAsksFirstAndItsHelpOpensThePreferencesPage) {
    auto page = HelpBookManager::shared()->pagePath("preferences", "html");
    ASSERT_TRUE(page);
    // Puts a page at the path the manager gives for it, so that pressing help has a file to open.
    testsupport::writeFile(*page, "<html></html>");
    std::vector<std::string> opened;
    // Records the file name and reports success, so no help page is really opened.
    HelpBookManager::shared()->setOpener([&](const foundation::URL& url) {
        opened.push_back(url.lastPathComponent());
        return true;
    });
    auto pane = loaded<Pane>();
    EXPECT_TRUE(hidden(*pane, "_proxyConfigurationView"));
    EXPECT_FALSE(hidden(*pane, "_proxyInfoView"));
    EXPECT_TRUE(field(*pane, "_proxyPasswordTextField").isSecure());

    // Help is pressed while the alert is up and the alert is then cancelled, so one click covers
    // both: help must not count as consent.
    presenter->answer(kConfirmation, 1001).pressingHelp();
    button(*pane, "_useProxyButton").performClick();
    EXPECT_EQ(opened, std::vector<std::string>{"preferences.html"});
    EXPECT_EQ(presenter->lastAlert()->alert.buttonTitles, (std::vector<std::string>{"Continue", "Cancel"}));
    // The click has already turned the box on by the time the question is asked, so cancelling has
    // to turn it off again.
    EXPECT_FALSE(isChecked(button(*pane, "_useProxyButton")));
    EXPECT_FALSE(hidden(*pane, "_proxyInfoView"));

    presenter->answer(kConfirmation, 1000);
    button(*pane, "_useProxyButton").performClick();
    EXPECT_TRUE(isChecked(button(*pane, "_useProxyButton")));
    EXPECT_FALSE(hidden(*pane, "_proxyConfigurationView"));
    EXPECT_TRUE(hidden(*pane, "_proxyInfoView"));
    EXPECT_FALSE(QZPrefs::proxy.get()); // stored only when the pane is left
}

TEST_F(ProxyPaneTest, IncompleteSettingsStoreNoProxyAndTurnTheBoxOff) {
    struct Case {
        const char* host;
        const char* port;
    };
    // The first case has a good port but no host. The others have a good host and a port that is
    // zero, not a number, one above the highest port 65535, or negative.
    for (const Case c : {Case{"", "8080"}, Case{"proxy.lan", "0"}, Case{"proxy.lan", "port"},
                         Case{"proxy.lan", "65536"}, Case{"proxy.lan", "-1"}}) {
        // A complete proxy is stored beforehand, so the test can tell a save that clears the
        // setting from one that merely writes nothing.
        QZPrefs::proxy =
            std::optional<QZProxyConfiguration>(QZProxyConfiguration{std::nullopt, {"old", 1}, 1});
        auto pane = loaded<Pane>();
        // The pane loads with the proxy on, and fill needs it off.
        button(*pane, "_useProxyButton").performClick(); // off
        fill(*pane, "HTTP", c.host, c.port);
        pane->savePreferences();
        EXPECT_FALSE(QZPrefs::proxy.get()) << c.host << ":" << c.port;
        EXPECT_FALSE(isChecked(button(*pane, "_useProxyButton"))) << c.port;
        EXPECT_FALSE(hidden(*pane, "_proxyInfoView")) << c.port;
    }
}

TEST_F(ProxyPaneTest, CredentialsAreSavedOnlyForTheKindThatUsesThem) {
    auto pane = loaded<Pane>();
    // The user name and password are typed although their view is hidden for HTTP. They must not
    // reach the stored proxy, whose credentials stay empty.
    fill(*pane, "HTTP", "proxy.lan", "3128", "ann", "s3cret");
    EXPECT_TRUE(hidden(*pane, "_proxyUserConfigurationView"));
    pane->savePreferences();
    EXPECT_EQ(QZPrefs::proxy.get(), std::optional<QZProxyConfiguration>(
                                        QZProxyConfiguration{std::nullopt, {"proxy.lan", 3128}, 1}));

    // Nothing is typed again: the fields kept their text through the first save, and changing the
    // kind is enough to have it stored.
    presenter->chooseMenuItem("SOCKS5");
    control<appkit::PopUpButton>(*pane, "_proxyTypePopUpButton").performClick();
    EXPECT_FALSE(hidden(*pane, "_proxyUserConfigurationView"));
    pane->savePreferences();
    const auto stored = QZPrefs::proxy.get();
    ASSERT_TRUE(stored && stored->credentials);
    // The stored kind is the menu position plus one: HTTP at position 0 is 1, SOCKS5 at position 1
    // is 2.
    EXPECT_EQ(stored->kind, 2);
    EXPECT_EQ(stored->credentials->user, "ann");
    EXPECT_EQ(stored->credentials->password, "s3cret");
    // The password stays out of the preferences file.
    auto plist = foundation::FileManager::defaultManager().contents(
        foundation::folders::preferencesFile(foundation::Bundle::main().bundleIdentifier));
    // The file may not exist, in which case there is nothing to search. The search runs over the
    // raw bytes, whatever key the text might be under.
    if (plist) {
        EXPECT_EQ(std::string(plist->begin(), plist->end()).find("s3cret"), std::string::npos);
    }

    type(field(*pane, "_proxyPasswordTextField"), ""); // a user name alone is no credential
    pane->savePreferences();
    // The proxy itself must still be stored, as it is dereferenced here; only its credentials are
    // gone.
    EXPECT_FALSE(QZPrefs::proxy.get()->credentials);
}

TEST_F(ProxyPaneTest, LoadShowsTheStoredProxy) {
    QZPrefs::proxy =
        std::optional<QZProxyConfiguration>(QZProxyConfiguration{std::nullopt, {"old.lan", 8080}, 0});
    auto pane = loaded<Pane>();
    EXPECT_TRUE(isChecked(button(*pane, "_useProxyButton")));
    EXPECT_EQ(field(*pane, "_proxyHostTextField").stringValue(), "old.lan");
    EXPECT_EQ(field(*pane, "_proxyPortTextField").stringValue(), "8080");
    EXPECT_EQ(control<appkit::PopUpButton>(*pane, "_proxyTypePopUpButton").indexOfSelectedItem(), 0);
    EXPECT_TRUE(hidden(*pane, "_proxyUserConfigurationView"));
    EXPECT_EQ(field(*pane, "_proxyUsernameTextField").stringValue(), "");
    // Kind 0 is shown at menu position 0, the same as kind 1, so saving without an edit turns 0
    // into 1.
    pane->savePreferences(); // kind 0 is saved as the first kind
    EXPECT_EQ(QZPrefs::proxy.get()->kind, 1);

    // Credentials take the password first and the user name second, so "bob" is the user here.
    QZPrefs::proxy = std::optional<QZProxyConfiguration>(
        QZProxyConfiguration{QZProxyConfiguration::Credentials{"pw", "bob"}, {"socks.lan", 1080}, 2});
    pane->loadPreferences();
    EXPECT_EQ(control<appkit::PopUpButton>(*pane, "_proxyTypePopUpButton").indexOfSelectedItem(), 1);
    EXPECT_FALSE(hidden(*pane, "_proxyUserConfigurationView"));
    EXPECT_EQ(field(*pane, "_proxyUsernameTextField").stringValue(), "bob");
    EXPECT_EQ(field(*pane, "_proxyPasswordTextField").stringValue(), "pw");
}

} // namespace
