// The offer of an empty queue at launch, and the way back to the main window
// after a reset.
#include "app/src/QZAppDelegate.h"
#include "app/src/QZMainInterface.h"
#include "app/src/preferences_keys/QZApplicationPreferenceKeys.h"
#include "app/src/ui/main_window/QZMainWindow.h"
#include "app/src/ui/status_bar_item/QZStatusBarItem.h"
#include "app/src/utils/QZLaunchQueueResetter.h"

#include "interfaces/Hushmark/HMSupportDialogWindowController.h"
#include "interfaces/KestroCore.h"
#include "interfaces/QZCoreUI/QZPreferencePanesWindowController.h"

#include "platform/appkit/Application.h"
#include "platform/appkit/Event.h"
#include "platform/appkit/ScriptedPresenter.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// These texts are also the keys by which the presenter finds and answers an alert, so they must
// match the application's wording exactly.
constexpr const char* kOptionAlert = "Do you want to reset the download queue?";
constexpr const char* kCrashAlert = "Kestro detected that it's been crashing a lot on you lately. If this is "
                                    "caused by something that's saved in "
                                    "the queue, the queue can be reset now.";

// One header line, then one JSON line for each download; count agrees with the single entry. The
// controller is asked for the path before the file is written, so it has to read the queue after
// that point for the tests to see the entry.
void writeSavedQueue() {
    testsupport::writeFile(
        QZDownloadsController::shared()->queueFilePath(),
        std::string(R"({"format":"KestroQueue","version":1,"count":1})") + "\n" +
            R"({"class":"HTTPDirectDownloader","uuid":"A","url":"http://127.0.0.1:9/a.zip","state":2})" +
            "\n");
}

class LaunchQueueResetterTest : public ::testing::Test {
protected:
    void SetUp() override {
        appkit::Application::resetSharedForTesting();
        presenter = appkit::ScriptedPresenter::install();
        QZAppDelegate::resetSharedForTesting();
        QZPreferencePanesWindowController::resetSharedForTesting();
        HMSupportDialogWindowController::resetSharedForTesting();
        QZStatusBarItem::resetSharedForTesting();
        // A static flag that would otherwise carry a requested reset over from an earlier test.
        QZDownloadsController::resetQueueOnLoad = false;
        QZPrefKeys::kestro4FirstLaunch.write(true);
        // Marks the migration as done, so that a launch in these tests does not try it.
        QZPrefKeys::didPerformSandboxMigration.write(true);
        // Keeps the saved download from being started when the queue is loaded.
        QZPrefs::automaticallyStartsDownloads = false;
    }
    // The downloads controller is not replaced between tests, so its downloads are removed by
    // hand. Work still waiting on the main queue then runs while the delegate and the application
    // it may use are still there.
    void TearDown() override {
        auto engine = QZDownloadsController::shared();
        engine->removeDownloaders(engine->downloaders());
        foundation::RunLoop::main().runUntilIdle();
        QZAppDelegate::resetSharedForTesting();
        appkit::Application::resetSharedForTesting();
    }

    std::shared_ptr<appkit::ScriptedPresenter> presenter;
};

struct OfferCase {
    bool optionHeld;
    bool lastLaunchDidCrash;
    int consecutiveCrashes;
    const char* alert; // none: no offer
};

// Option alone is enough, and its alert wins over the crash alert when both apply. Without it, the
// last launch must have crashed and the count must be at least 3: a count of 2 after a crash
// offers nothing, and neither does 4 after a clean exit.
TEST_F(LaunchQueueResetterTest, OffersTheResetForTheOptionKeyOrARunOfThreeCrashes) {
    const OfferCase cases[] = {
        {false, false, 0, nullptr}, {true, false, 0, kOptionAlert}, {true, true, 5, kOptionAlert},
        {false, true, 2, nullptr},  {false, true, 3, kCrashAlert},  {false, true, 7, kCrashAlert},
        {false, false, 4, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "option " << c.optionHeld << ", crashed " << c.lastLaunchDidCrash
                                        << ", count " << c.consecutiveCrashes);
        // Without this the alerts of earlier rows would still be listed, and the exact comparison
        // below would fail.
        presenter->clearRecords();
        appkit::Event::setCurrentModifierFlags(c.optionHeld ? appkit::EventModifierFlags::option
                                                            : appkit::EventModifierFlags::none);
        QZPrefs::lastLaunchDidCrash = c.lastLaunchDidCrash;
        QZPrefs::numberOfConsecutiveCrashes = c.consecutiveCrashes;
        QZLaunchQueueResetter::checkForOptionKeyHeldDownOrPreviousCrash();
        if (c.alert) {
            EXPECT_EQ(presenter->alertMessages(), std::vector<std::string>{c.alert});
        } else {
            EXPECT_TRUE(presenter->alerts().empty());
        }
    }
    // The last row raised no alert, so the crash alert is brought up once more to look at its
    // buttons. Option has to be off, or its own alert would appear instead.
    appkit::Event::setCurrentModifierFlags(appkit::EventModifierFlags::none);
    QZPrefs::lastLaunchDidCrash = true;
    QZPrefs::numberOfConsecutiveCrashes = 3;
    QZLaunchQueueResetter::checkForOptionKeyHeldDownOrPreviousCrash();
    const auto* option = presenter->findAlert(kCrashAlert);
    ASSERT_TRUE(option);
    EXPECT_EQ(option->alert.buttonTitles, (std::vector<std::string>{"Cancel", "Reset Queue"}));
    // Runs parallel to the button titles: the second button, the one that resets, is the
    // destructive one.
    EXPECT_EQ(option->alert.destructive, (std::vector<bool>{false, true}));
    EXPECT_NE(option->alert.informativeText.find("please report them to support@"), std::string::npos);
}

TEST_F(LaunchQueueResetterTest, DecliningKeepsTheSavedQueue) {
    writeSavedQueue();
    appkit::Event::setCurrentModifierFlags(appkit::EventModifierFlags::option);
    // The first button is Cancel. The one download left afterwards is the entry from the saved
    // file.
    presenter->answer(kOptionAlert, appkit::alertFirstButtonReturn);
    QZLaunchQueueResetter::checkForOptionKeyHeldDownOrPreviousCrash();
    EXPECT_EQ(QZDownloadsController::shared()->numberOfDownloaders(), 1u);
}

TEST_F(LaunchQueueResetterTest, AResetStartsEmptyAndComesBackWithTheMainWindowFourSecondsLater) {
    writeSavedQueue();
    appkit::Event::setCurrentModifierFlags(appkit::EventModifierFlags::option);
    // The second button is Reset. The answer must be in place before the interface is loaded,
    // because the alert comes up during that call.
    presenter->answer(kOptionAlert, appkit::alertSecondButtonReturn);

    auto interface = QZLoadMainInterface();
    const auto* alert = presenter->findAlert(kOptionAlert);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alert.buttonTitles, (std::vector<std::string>{"Cancel", "Reset"}));
    EXPECT_EQ(alert->alert.destructive, (std::vector<bool>{false, true}));
    EXPECT_EQ(QZDownloadsController::shared()->numberOfDownloaders(), 0u);
    // The reset removes the saved file too, not just the downloads in memory.
    EXPECT_FALSE(std::filesystem::exists(QZDownloadsController::shared()->queueFilePath()));

    QZLaunchApplication(interface);
    auto app = appkit::Application::shared();
    ASSERT_TRUE(app->isActive());
    // Another window in front, as if the user had gone on elsewhere.
    interface.window->orderOut();

    auto& loop = foundation::RunLoop::main();
    // Time is counted from the reset. The application is still active at 2.9 seconds, gives way at
    // 3.0, is still inactive at 3.9 and returns at 4.0 with its window in front. Stepping to just
    // before each mark shows that neither step comes early.
    loop.advance(2.9);
    EXPECT_TRUE(app->isActive());
    loop.advance(0.1);
    EXPECT_FALSE(app->isActive());
    EXPECT_FALSE(interface.window->isVisible());
    loop.advance(0.9);
    EXPECT_FALSE(app->isActive());
    loop.advance(0.1);
    EXPECT_TRUE(app->isActive());
    EXPECT_TRUE(interface.window->isVisible());
    EXPECT_TRUE(interface.window->isKeyWindow());
    // Records this launch as ended cleanly, so that it does not count as a crash later.
    interface.delegate->crashBookkeeping().recordCleanTermination();
}

// With the flag already set there is no question to ask: the call clears the flag, so the reset is
// not repeated, and still schedules the two steps.
TEST_F(LaunchQueueResetterTest, AResetAskedForEarlierAlsoComesBack) {
    QZDownloadsController::resetQueueOnLoad = true;
    QZLaunchQueueResetter::checkForOptionKeyHeldDownOrPreviousCrash();
    EXPECT_FALSE(QZDownloadsController::resetQueueOnLoad);
    EXPECT_TRUE(presenter->alerts().empty());
    // Both steps are on the main queue; without a published delegate the
    // second one only activates the application.
    auto app = appkit::Application::shared();
    // Nothing has launched the application here, so it is made active first; otherwise the check
    // at 3 seconds would prove nothing.
    app->activate();
    foundation::RunLoop::main().advance(3.0);
    EXPECT_FALSE(app->isActive());
    foundation::RunLoop::main().advance(1.0);
    EXPECT_TRUE(app->isActive());
}

} // namespace
