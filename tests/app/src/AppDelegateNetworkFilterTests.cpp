// The one-time notices about network filters that make downloads fail, one
// second after launch.
#include "tests/app/src/MenusTestSupport.h"

namespace menustest {
namespace {

// Runs the delegate's two checks for network filters against made-up lists of running applications
// and reads the resulting alerts back from the recording presenter. The tests fill the workspace's
// list, launch, drop what the launch itself showed, and then either move the main run loop past
// the notice delay or call a check on the delegate directly. One stored flag per notice ties the
// steps together: showing a notice sets its flag, and a set flag keeps that notice from coming
// back.
const std::string kAdLockMessage =
    "Kestro has found that you are running AdLock. Please note that there have been numerous reports of "
    "AdLock "
    "interfering with Kestro's ability to download content from YouTube. If you run into such issues, please "
    "stop AdLock and try again.";
const std::string kSnitchMessage = "Kestro has detected that you may be running Little Snitch - while "
                                   "running it is totally fine, please make "
                                   "sure that you haven't denied Internet access to Kestro.";

// The executable name matches neither filter, so a hit can come only from the bundle identifier.
appkit::RunningApplication bundled(std::string identifier) {
    appkit::RunningApplication application;
    application.bundleIdentifier = std::move(identifier);
    application.executableName = "Something";
    return application;
}

// Leaves the bundle identifier unset, which is what makes the checks fall back to the executable's
// name.
appkit::RunningApplication process(std::string executable) {
    appkit::RunningApplication application;
    application.executableName = std::move(executable);
    return application;
}

class NetworkFilterTest : public MenusTest {
protected:
    // Launches with these applications running and lets the notices' second pass.
    void launchWith(std::vector<appkit::RunningApplication> running) {
        // The list has to be in place before the delay runs out, because the checks read it then.
        // Records are cleared between launch and delay so that alerts of the launch itself cannot
        // mix with the notices.
        workspace->setRunningApplications(std::move(running));
        launch();
        presenter->clearRecords();
        foundation::RunLoop::main().advance(QZAppDelegate::kNetworkFilterNoticeDelay);
    }
};

TEST_F(NetworkFilterTest, BothNoticesComeOnceInOrderAndNeverAgain) {
    // Two entries match each filter, in different letter case, yet only one alert per filter may
    // follow: five applications, four matches, two alerts.
    launchWith({bundled("com.example.editor"), bundled("com.example.ADLOCK.app"),
                bundled("at.obdev.LittleSnitch"), bundled("com.example.adlock.helper"),
                bundled("at.obdev.littlesnitch.agent")});
    EXPECT_EQ(presenter->alertMessages(), (std::vector<std::string>{kAdLockMessage, kSnitchMessage}));
    EXPECT_EQ(presenter->alerts()[0].alert.informativeText, "This message will be shown only once.");
    EXPECT_EQ(presenter->alerts()[0].alert.buttonTitles, std::vector<std::string>{"OK"});
    EXPECT_EQ(presenter->alerts()[1].alert.informativeText,
              "If you deny all Internet access to Kestro, it won't work properly since downloading anything "
              "requires Internet access. This message will be shown only once.");
    EXPECT_TRUE(QZPrefKeys::didInformAboutAdlock.read());
    EXPECT_TRUE(QZPrefs::informedAboutLittleSnitchAndHandsOff);

    presenter->clearRecords();
    // The same applications are still listed as running, so only the stored flags can keep these
    // direct calls silent.
    interface.delegate->_detectAdLock();
    interface.delegate->_detectLittleSnitchOrHandsOff();
    EXPECT_TRUE(presenter->alerts().empty());
}

TEST_F(NetworkFilterTest, WhichApplicationsCountAsTheFirewall) {
    struct Case {
        appkit::RunningApplication application;
        bool notified;
    };
    // Matching ignores case and accepts "snitch" anywhere in the name, as in
    // "com.example.SNITCHER". The maker's prefix alone is not enough (LaunchBar), and some names
    // that do contain "snitch" are still excluded, such as MicroSnitch.
    const Case cases[] = {
        {bundled("at.obdev.littlesnitch"), true},
        {bundled("com.example.SNITCHER"), true},
        {bundled("com.obdev.LaunchBar"), false},
        {bundled("at.obdev.MicroSnitch"), false},
        {bundled("com.macpaw.snitch"), false},
        {bundled("com.example.editor"), false},
        // Processes without a bundle identifier go by their executable.
        {process("opensnitchd"), true},
        {process("launchbar-snitch"), false},
        // A bundle identifier wins over the executable's name.
        {[] {
             auto application = bundled("com.example.tool");
             application.executableName = "snitch";
             return application;
         }(),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.application.bundleIdentifier.value_or(c.application.executableName));
        // A case that notified leaves the flag set, which would silence the cases after it.
        QZPrefs::informedAboutLittleSnitchAndHandsOff = false;
        workspace->setRunningApplications({c.application});
        presenter->clearRecords();
        // While there is no delegate yet, the case goes through a full launch and its delay. Once
        // one exists the check is called directly, and its alert is expected at once, without
        // moving the run loop.
        interface.delegate ? interface.delegate->_detectLittleSnitchOrHandsOff()
                           : launchWith({c.application});
        EXPECT_EQ(presenter->countAlerts(kSnitchMessage), c.notified ? 1 : 0);
        EXPECT_EQ(QZPrefs::informedAboutLittleSnitchAndHandsOff.get(), c.notified);
    }
}

TEST_F(NetworkFilterTest, WithoutAMatchNothingIsShownAndTheCheckRunsAgainNextTime) {
    launchWith({bundled("com.example.editor"), process("bash")});
    EXPECT_TRUE(presenter->alerts().empty());
    EXPECT_FALSE(QZPrefKeys::didInformAboutAdlock.read());
    EXPECT_FALSE(QZPrefs::informedAboutLittleSnitchAndHandsOff);

    // The flag stayed false after the fruitless first check, so a filter started later is still
    // reported. This one has no bundle identifier and is found by its executable.
    workspace->setRunningApplications({process("adlock")});
    interface.delegate->_detectAdLock();
    EXPECT_EQ(presenter->alertMessages(), std::vector<std::string>{kAdLockMessage});
}

TEST_F(NetworkFilterTest, TheNoticesWaitTheirSecond) {
    workspace->setRunningApplications({bundled("com.example.adlock")});
    launch();
    presenter->clearRecords();
    // Stops 0.1 short of the delay, where nothing may show yet; the second advance makes up
    // exactly the rest.
    foundation::RunLoop::main().advance(QZAppDelegate::kNetworkFilterNoticeDelay - 0.1);
    EXPECT_TRUE(presenter->alerts().empty());
    foundation::RunLoop::main().advance(0.1);
    EXPECT_EQ(presenter->alertMessages(), std::vector<std::string>{kAdLockMessage});
}

} // namespace
} // namespace menustest
