/*
 * The shared about window controller creates its window on first show, fills it with the
 * acknowledgments and version, and passes support requests to a weakly held delegate. Both tests
 * start from reset singletons, because the controller, the app setup and the application object
 * are shared by the process.
 */
#include "interfaces/QZAboutWindow.h"
#include "interfaces/QZCore/QZAppSetup.h"

#include "platform/appkit/Application.h"
#include "platform/appkit/Button.h"
#include "platform/appkit/TextField.h"

#include <gtest/gtest.h>

namespace {

// Counts the requests, so a test can tell one click from none.
struct SupportDelegate final : QZAboutWindowControllerDelegate {
    int supportRequests = 0;
    void showSupport() override { ++supportRequests; }
};

class QZAboutWindowControllerTest : public testing::Test {
protected:
    void SetUp() override {
        QZAboutWindowController::resetSharedForTesting();
        QZAppSetup::resetForTesting();
        appkit::Application::resetSharedForTesting();
    }
    // The same three resets serve before and after, so nothing leaks into other tests.
    void TearDown() override { SetUp(); }
};

TEST_F(QZAboutWindowControllerTest, ShowsTheAcknowledgmentsAndVersionOfTheMomentItIsShown) {
    auto about = QZAboutWindowController::shared();
    EXPECT_EQ(about->window(), nullptr) << "the window is made when first shown";
    const std::string text = "This software uses libraries from the FFmpeg project under the LGPLv2.1.\n\n"
                             "This software uses code of LAME licensed under LGPL.";
    // There is no text field yet. The controller has to keep the text until the window is made.
    about->setAcknowledgmentText(text);
    QZAppSetup::setVersion("2.3.4", "77");
    about->showWindow();
    ASSERT_NE(about->window(), nullptr);
    EXPECT_TRUE(about->window()->isVisible());
    EXPECT_EQ(about->acknowledgmentField()->stringValue(), text);
    EXPECT_EQ(QZAboutWindowController::versionText(), "Version 2.3.4 (77)");

    // Once the window exists, a new text must reach the visible field without another showWindow.
    about->setAcknowledgmentText("Changed");
    EXPECT_EQ(about->acknowledgmentField()->stringValue(), "Changed");
}

TEST_F(QZAboutWindowControllerTest, TheSupportButtonAsksTheDelegateWhileItLives) {
    auto about = QZAboutWindowController::shared();
    auto delegate = std::make_shared<SupportDelegate>();
    about->setDelegate(delegate);
    about->showWindow();
    about->supportButton()->performClick();
    EXPECT_EQ(delegate->supportRequests, 1);
    // The controller has no share in the delegate, so this ends it.
    delegate.reset();
    EXPECT_EQ(about->delegate(), nullptr) << "the delegate is held weakly";
    about->supportButton()->performClick(); // nobody to ask: nothing happens
}

} // namespace
