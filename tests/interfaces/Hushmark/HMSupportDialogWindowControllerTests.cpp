/*
 * Exercises the shared support dialog: which page it opens on, how it switches pages and fills in
 * a message, and how it uses its warning and update providers. The fixture gives it three pages in
 * a fixed order, and the tests tell pages apart by class, by index or by comparing pointers. Near
 * the end the run loop's clock is set by hand to walk over the edges of a vacation range, and the
 * calendar date helper behind that range is tested by itself.
 */
#include "HushmarkTest.h"

#include "platform/appkit/Button.h"
#include "platform/appkit/TextField.h"
#include "platform/foundation/RunLoop.h"

namespace {

// The application's own first page, as the link report is.
class LinkReportPage final : public HMReportSendingViewController {
public:
    // The dialog takes this text as its window title while the page is shown.
    [[nodiscard]] std::string reportTitle() const override { return "Report a Link"; }
};

struct Warnings final : HMSettingsWarningProvider {
    std::vector<HMSettingsWarning> list;
    // Counts the calls so a test can tell a fresh read from a kept list; mutable because the
    // provider method is const.
    mutable int reads = 0;
    std::vector<HMSettingsWarning> potentiallyMisconfiguredSettings() const override {
        ++reads;
        return list;
    }
};

struct Updater final : HMUpdateProvider {
    // The pointers are only compared with the dialog's address, never followed.
    std::vector<const void*> senders;
    void checkForUpdates(const void* sender) override { senders.push_back(sender); }
};

class HMSupportDialogTest : public HushmarkTest {
protected:
    void SetUp() override {
        HushmarkTest::SetUp();
        // Fetched after the base set-up, which discards the shared dialog of the test before.
        dialog = HMSupportDialogWindowController::shared();
        report = std::make_shared<LinkReportPage>();
        generic = std::make_shared<HMGenericSupportViewController>();
        help = std::make_shared<HMShowHelpSupportViewController>();
        // The order matters: the first page is the one shown at first, and the index overload of
        // switchToController counts from 0, so help is 2.
        dialog->setSupportControllers({report, generic, help});
    }
    std::shared_ptr<HMSupportDialogWindowController> dialog;
    std::shared_ptr<LinkReportPage> report;
    std::shared_ptr<HMGenericSupportViewController> generic;
    std::shared_ptr<HMShowHelpSupportViewController> help;
};

TEST_F(HMSupportDialogTest, OpensOnThePageShownLastAndTheFirstAtFirst) {
    EXPECT_FALSE(dialog->isWindowLoaded());
    dialog->showWindow(std::nullopt, "", true);
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->window()->contentViewController(), report);
    EXPECT_EQ(dialog->window()->title(), "Report a Link");

    EXPECT_TRUE(dialog->switchToController(
        HMSupportDialogWindowController::pageClass<HMGenericSupportViewController>(), "", true));
    EXPECT_EQ(dialog->window()->contentViewController(), generic);
    dialog->close();
    // No page class means the selection stays, here the generic page chosen before closing.
    dialog->showWindow(std::nullopt, "", true);
    EXPECT_EQ(dialog->selectedController(), generic);
}

TEST_F(HMSupportDialogTest, SwitchingNeedsAPageOfExactlyThatClassAndDoesNotBringTheWindowUp) {
    // LinkReportPage derives from this base, yet the lookup does not accept it: the class has to
    // match exactly.
    EXPECT_FALSE(dialog->switchToController(
        HMSupportDialogWindowController::pageClass<HMReportSendingViewController>(), "", true))
        << "the base class is no page of its own";
    EXPECT_TRUE(
        dialog->switchToController(HMSupportDialogWindowController::pageClass<LinkReportPage>(), "", true));
    EXPECT_TRUE(dialog->isWindowLoaded()) << "switching loads the window";
    EXPECT_FALSE(dialog->isVisible()) << "switching alone does not show it";
    EXPECT_EQ(dialog->controller<LinkReportPage>(), report);
    EXPECT_EQ(dialog->controller<HMShowHelpSupportViewController>(), help);
    EXPECT_TRUE(dialog->switchToController(2));
    EXPECT_EQ(dialog->selectedController(), help);
    // With three pages the last valid index is 2; one beyond it is refused.
    EXPECT_FALSE(dialog->switchToController(3));
}

TEST_F(HMSupportDialogTest, AMessageFillsThePageAndAnEmptyOneLeavesItsText) {
    dialog->showWindow(HMSupportDialogWindowController::pageClass<HMGenericSupportViewController>(),
                       "Hello,\n\nthis link failed.", false);
    // A message passed in becomes both the text and the initial message, so the page can later
    // tell whether the user changed it.
    EXPECT_EQ(generic->message(), "Hello,\n\nthis link failed.");
    EXPECT_EQ(generic->initialMessage(), "Hello,\n\nthis link failed.");
    EXPECT_FALSE(generic->allowsSendingUnmodifiedMessage());

    generic->setMessage("My own words");
    dialog->showWindow(std::nullopt, "", true);
    EXPECT_EQ(generic->message(), "My own words");
    // The empty message left the text alone, but the flag was still taken over: it went from false
    // to true.
    EXPECT_TRUE(generic->allowsSendingUnmodifiedMessage());
}

TEST_F(HMSupportDialogTest, ReadsTheSettingsWarningsEachTimeItIsShownAndOpensTheirPane) {
    auto warnings = std::make_shared<Warnings>();
    warnings->list = {{"Proxy Server", "Make sure...", "QZNetworkPreferencesViewController"}};
    dialog->setSettingsWarningsProvider(warnings);
    dialog->showWindow(std::nullopt, "", true);
    EXPECT_EQ(dialog->settingsWarnings(), warnings->list);
    warnings->list.clear();
    // The provider is read when the dialog is shown, so the cleared list is seen only after this
    // call.
    dialog->showWindow(std::nullopt, "", true);
    EXPECT_TRUE(dialog->settingsWarnings().empty());
    // Two showings, two reads: asking the dialog for its settingsWarnings does not go to the
    // provider.
    EXPECT_EQ(warnings->reads, 2);

    struct Pane final : QZPreferencePaneViewController {
        Pane() : QZPreferencePaneViewController("QZNetworkPreferencesViewController") {}
    };
    struct Other final : QZPreferencePaneViewController {
        Other() : QZPreferencePaneViewController("QZGeneralPreferencesViewController") {}
    };
    auto pane = std::make_shared<Pane>();
    // The wanted pane is second on purpose; a window that simply opened on its first pane would
    // fail the check below.
    QZPreferencePanesWindowController::createSharedController(
        {QZPreferencePanesSection({std::make_shared<Other>(), pane})});
    // The third text of a warning is the identifier of the pane to select, so it must match the
    // one the pane was made with.
    dialog->openSettings({"Proxy Server", "Make sure...", "QZNetworkPreferencesViewController"});
    auto settings = QZPreferencePanesWindowController::shared();
    EXPECT_TRUE(settings->window().isVisible());
    EXPECT_EQ(settings->selectedPane(), pane);
}

TEST_F(HMSupportDialogTest, ChecksForUpdatesThroughItsProvider) {
    auto updater = std::make_shared<Updater>();
    dialog->checkForUpdates(); // no provider yet: nothing happens
    dialog->setUpdateProvider(updater);
    dialog->checkForUpdates();
    ASSERT_EQ(updater->senders.size(), 1u);
    EXPECT_EQ(updater->senders[0], dialog.get());
}

TEST_F(HMSupportDialogTest, WhileTheMakerIsAwayTheVacationPageComesFirstOncePerRun) {
    auto start = HMCalendarDate(15, 8, 2025);
    // The end is exclusive: the range covers 15 August up to midnight before the 24th, which makes
    // the 23rd the last day away.
    auto end = HMCalendarDate(24, 8, 2025);
    ASSERT_TRUE(start && end);
    dialog->setKnownVacationDateRanges({HMDateRange{*start, *end}});
    std::vector<HMDateRange> made;
    // The factory notes each range it is asked for, so the test can see when a warning page is
    // made as well as what it holds.
    dialog->setCustomVacationWarningViewControllerClass([&](const HMDateRange& range) {
        made.push_back(range);
        return std::make_shared<HMDefaultVacationWarningViewController>(range,
                                                                        "QZVacationWarningViewController");
    });

    foundation::RunLoop::main().resetForTesting(start->addingTimeInterval(-1));
    dialog->showWindow(std::nullopt, "", true);
    EXPECT_FALSE(dialog->isShowingVacationWarning()) << "the second before the range";

    // The start itself belongs to the range, while one second earlier did not.
    foundation::RunLoop::main().resetForTesting(*start);
    dialog->showWindow(std::nullopt, "", true);
    ASSERT_TRUE(dialog->isShowingVacationWarning());
    EXPECT_EQ(dialog->window()->contentViewController(), dialog->vacationWarningController());
    // One call in all: the showing before the range made no page.
    EXPECT_EQ(made.size(), 1u);
    EXPECT_EQ(dialog->vacationWarningController()->nibName(), "QZVacationWarningViewController");
    // The text names the last day away, one day before the stored end date.
    EXPECT_NE(dialog->vacationWarningController()->warningText().find("23 August 2025"), std::string::npos)
        << dialog->vacationWarningController()->warningText();

    // The continue button is used only after the page's view is loaded.
    dialog->vacationWarningController()->loadViewIfNeeded();
    dialog->vacationWarningController()->_continueButton->performClick();
    EXPECT_FALSE(dialog->isShowingVacationWarning());
    EXPECT_EQ(dialog->window()->contentViewController(), report);
    dialog->showWindow(std::nullopt, "", true);
    EXPECT_FALSE(dialog->isShowingVacationWarning()) << "dismissed for the rest of the run";

    // A fresh dialog has no dismissal to remember, so if no warning appears below, the date is the
    // reason.
    HMSupportDialogWindowController::resetSharedForTesting();
    auto fresh = HMSupportDialogWindowController::shared();
    fresh->setKnownVacationDateRanges({HMDateRange{*start, *end}});
    foundation::RunLoop::main().resetForTesting(*end);
    fresh->showWindow(std::nullopt, "", true);
    EXPECT_FALSE(fresh->isShowingVacationWarning()) << "the range ends before its end date";
}

TEST(HMCalendarDateTest, RefusesDaysThatDoNotExist) {
    // The arguments are day, month, year. 2024 is a leap year and has a 29 February, 2025 has
    // none; April ends on the 30th and there is no month 13.
    EXPECT_TRUE(HMCalendarDate(29, 2, 2024).has_value());
    EXPECT_FALSE(HMCalendarDate(29, 2, 2025).has_value());
    EXPECT_FALSE(HMCalendarDate(31, 4, 2025).has_value());
    EXPECT_FALSE(HMCalendarDate(1, 13, 2025).has_value());
    auto a = HMCalendarDate(15, 8, 2025);
    auto b = HMCalendarDate(15, 8, 2025, 0, 0, 1);
    // The sixth argument is the second, and a date given without a time starts at midnight, so the
    // two lie one second apart.
    EXPECT_EQ(b->timeIntervalSince(*a), 1);
}

} // namespace
