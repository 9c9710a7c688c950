// What the user is told about a failed download when they ask about it.
#include "tests/app/src/MenusTestSupport.h"

#include "app/src/QZProductPages.h"
#include "app/src/ui/support/QZURLReportingController.h"

namespace menustest {
namespace {

using State = QZDownloader::State;
using Kind = appkit::ScriptedPresenter::Presentation::Kind;
using Type = QZError::ErrorType;

// These messages are both the expected texts and the keys by which the tests give the presenter
// its answers, so they must match the shown alerts exactly.
const std::string kDRMMessage = "This video is DRM protected and cannot be downloaded.";
const std::string kTryAgainMessage =
    "Please try the download again. If the error persists, please report this "
    "issue using the support dialog.";
const std::string kNewerSystemMessage =
    "This link requires a newer macOS version. It cannot be processed under the current version of macOS.";

class FailureAlertTest : public MenusTest {
protected:
    // The download is failed while it is downloading. Every one has the same link, which the link
    // report test expects to find again.
    std::shared_ptr<TestDownloader> failedWith(Type type) {
        auto d = enqueue("https://example.com/watch?v=1", State::downloading);
        d->fail(type);
        return d;
    }
};

TEST_F(FailureAlertTest, ThreeKindsExplainThemselves) {
    launch();
    struct Case {
        Type type;
        std::string message;
        std::string informativeText;
        std::vector<std::string> buttons;
    };
    const Case cases[] = {
        {Type::drmProtected,
         kDRMMessage,
         "DRM protection means that the video is encrypted.",
         {"OK", "More Information..."}},
        {Type::tryAgain,
         kTryAgainMessage,
         "You can access the support dialog by using the Support button in the bottom-right corner of this "
         "window.",
         {"Try Again", "OK"}},
        {Type::newerSystemRequired,
         kNewerSystemMessage,
         "Processing this link requires features that are not available on this version of macOS.",
         {"OK"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Drops the previous case's alert, so that the count below belongs to this case alone.
        presenter->clearRecords();
        // AppKit numbers alert buttons from 1000, so this chooses the last one: two buttons give
        // 1001, one gives 1000. For the "Try Again" alert that is "OK", which leaves the download
        // failed.
        presenter->setDefaultResponse(static_cast<appkit::ModalResponse>(999 + c.buttons.size()));
        interface.delegate->reportDownloaderFailure(failedWith(c.type));
        settle();
        // An ASSERT, since front() on an empty list is undefined.
        ASSERT_EQ(presenter->alerts().size(), 1u) << testing::PrintToString(presenter->alertMessages());
        const auto shown = presenter->alerts().front();
        EXPECT_EQ(shown.alert.messageText, c.message);
        EXPECT_EQ(shown.alert.informativeText, c.informativeText);
        EXPECT_EQ(shown.alert.buttonTitles, c.buttons);
        // On the visible main window they hang as sheets.
        EXPECT_EQ(shown.kind, Kind::alertSheet);
        EXPECT_FALSE(HMSupportDialogWindowController::shared()->isVisible());
    }
}

TEST_F(FailureAlertTest, MoreInformationOpensTheDRMPageAlsoWithoutTheMainWindow) {
    launch();
    // With the window hidden there is nothing to attach a sheet to, so the alert is expected as a
    // modal one.
    interface.window->orderOut();
    // Valid for one alert only; the answer set further down then applies to the second. The first
    // button is "OK", which must open no page.
    presenter->answer(kDRMMessage, appkit::alertFirstButtonReturn).times(1);
    interface.delegate->reportDownloaderFailure(failedWith(Type::drmProtected));
    EXPECT_TRUE(workspace->openedURLs().empty());
    EXPECT_EQ(presenter->lastAlert()->kind, Kind::modalAlert);

    presenter->answer(kDRMMessage, appkit::alertSecondButtonReturn);
    interface.delegate->reportDownloaderFailure(failedWith(Type::drmProtected));
    // The whole list is compared: one page in all, from the second alert.
    EXPECT_EQ(workspace->openedURLs(), std::vector<foundation::URL>{QZProductPages::drmProtectedContent()});
}

TEST_F(FailureAlertTest, TryAgainRestartsTheSameDownloadAndOKLeavesItFailed) {
    launch();
    auto download = failedWith(Type::tryAgain);
    presenter->answerButton(kTryAgainMessage, "OK").times(1);
    interface.delegate->reportDownloaderFailure(download);
    settle();
    // A failed download is also in the finished state; only its error tells it from a successful
    // one.
    EXPECT_EQ(download->state(), State::finished);
    EXPECT_TRUE(download->error());

    presenter->answerButton(kTryAgainMessage, "Try Again");
    interface.delegate->reportDownloaderFailure(download);
    // Waits for the restart to clear the error, for at most ten seconds.
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return !download->error(); }, 10));
    EXPECT_NE(download->state(), State::finished);
    // Shared pointers compare by identity, so this proves that the same object was restarted and
    // no second entry was added.
    EXPECT_EQ(queue(), std::vector<std::shared_ptr<QZDownloader>>{download});
}

TEST_F(FailureAlertTest, EveryOtherKindOpensTheLinkReportFilledFromTheDownload) {
    launch();
    auto dialog = HMSupportDialogWindowController::shared();
    for (auto type :
         {Type::unknown, Type::httpError, Type::loginRequired, Type::cancelled, Type::notEnoughSpace}) {
        SCOPED_TRACE(QZError::name(type));
        // The dialog is shared by all cases and may have no window before its first use. Hiding it
        // here means that the visible dialog below was opened by this case.
        if (auto window = dialog->window()) {
            window->orderOut();
        }
        presenter->clearRecords();
        interface.delegate->reportDownloaderFailure(failedWith(type));
        settle();
        EXPECT_TRUE(presenter->alerts().empty());
        EXPECT_TRUE(dialog->isVisible());
        // The cast gives null when another page of the dialog is selected, and the ASSERT stops
        // before it is used.
        auto page = std::dynamic_pointer_cast<QZURLReportingController>(dialog->selectedController());
        ASSERT_TRUE(page);
        EXPECT_EQ(page->linkString(), "https://example.com/watch?v=1");
        EXPECT_EQ(page->errorType(), std::optional<Type>(type));
    }
}

TEST_F(FailureAlertTest, ADownloadWithoutAnErrorOpensNothing) {
    launch();
    auto download = enqueue("https://example.com/fine", State::downloading);
    download->finish("/downloads/fine.mp4");
    interface.delegate->reportDownloaderFailure(download);
    // A null download is accepted as well and must be just as quiet.
    interface.delegate->reportDownloaderFailure(nullptr);
    settle();
    EXPECT_TRUE(presenter->alerts().empty());
    EXPECT_FALSE(HMSupportDialogWindowController::shared()->isVisible());
}

} // namespace
} // namespace menustest
