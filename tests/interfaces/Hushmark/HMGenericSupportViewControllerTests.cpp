/*
 * Drives the generic support page from its fields to the report transport and back. The fixture
 * puts the page into the shared dialog, shows it and installs a transport that records reports
 * instead of sending them. A click on the send button first checks the input; the outcome arrives
 * while the run loop runs, so the tests call runUntilIdle before they look at alerts, preferences
 * or the dialog.
 */
#include "HushmarkTest.h"

#include "platform/appkit/Button.h"
#include "platform/appkit/TextField.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace {

class HMGenericSupportPageTest : public HushmarkTest {
protected:
    void SetUp() override {
        // The base set-up comes first because it resets the shared dialog and transport that are
        // filled below.
        HushmarkTest::SetUp();
        page = std::make_shared<HMGenericSupportViewController>();
        HMSupportDialogWindowController::shared()->setSupportControllers({page});
        // The page is on screen from here on, so the tests can use its field and button without
        // loading the view themselves.
        HMSupportDialogWindowController::shared()->showWindow(std::nullopt, "", true);
        transport = std::make_shared<HMRecordingSupportReportTransport>();
        HMSupportReportTransport::setShared(transport);
    }
    void fill(const std::string& email, const std::string& message) {
        page->_emailField->setStringValue(email);
        page->setMessage(message);
    }
    std::shared_ptr<HMGenericSupportViewController> page;
    std::shared_ptr<HMRecordingSupportReportTransport> transport;
};

TEST_F(HMGenericSupportPageTest, RefusesABadAddressOrAnEmptyOrUnchangedMessageBeforeSending) {
    struct Case {
        std::string email, message;
        bool allowsUnmodified;
        std::string alert;
    };
    // Each row has one fault. White space alone counts as an empty message, and "Prefilled" equals
    // the initial message set in the loop, so it is refused only because the row forbids
    // unmodified text.
    const std::vector<Case> cases = {
        {"not an address", "Help", true, "Please enter a valid e-mail address."},
        {"me@example.com", "  \n", true, "Please describe the issue."},
        {"me@example.com", "Prefilled", false, "Please describe the issue in your own words."},
    };
    for (const auto& c : cases) {
        // Without this the alerts of earlier rows would add up and the one-element comparison
        // would fail.
        presenter->clearRecords();
        page->setInitialMessage("Prefilled");
        page->setAllowsSendingUnmodifiedMessage(c.allowsUnmodified);
        fill(c.email, c.message);
        page->sendButton->performClick();
        foundation::RunLoop::main().runUntilIdle();
        EXPECT_EQ(presenter->alertMessages(), std::vector<std::string>{c.alert});
    }
    // The loop ran until idle after each click, so a report that was merely queued would have
    // arrived by now.
    EXPECT_TRUE(transport->reports().empty());
}

TEST_F(HMGenericSupportPageTest, SendsTheMessageWithTheReportTextsOfThatMoment) {
    std::string dump = "first";
    HMGenericSupportViewController::additionalReportStringProvider() = [&] { return dump; };
    // Changed after the provider was installed: the report must carry this text, which proves the
    // provider is called when sending.
    dump = "QZShowIconInDock: true";
    transport->setAccepts(true);
    fill("me@example.com", "It does not start.");
    page->sendButton->performClick();
    // Checked before the run loop runs, while the result is still outstanding.
    EXPECT_FALSE(page->sendButton->isEnabled()) << "no second report while one is on its way";
    foundation::RunLoop::main().runUntilIdle();

    ASSERT_EQ(transport->reports().size(), 1u);
    const auto& report = transport->reports()[0];
    EXPECT_EQ(report.path, HMGenericSupportViewController::kReportPath);
    EXPECT_EQ(report.fields.at("email"), "me@example.com");
    EXPECT_EQ(report.fields.at("message"), "It does not start.");
    EXPECT_EQ(report.fields.at("additional_info"), "QZShowIconInDock: true");
    EXPECT_NE(report.fields.at("application_state").find("Bundle Identifier"), std::string::npos);
    EXPECT_EQ(QZPrefs::lastEmailAddressUsed.get(), std::optional<std::string>("me@example.com"));
    // The date comes from the run loop's clock, so it can be compared exactly.
    EXPECT_EQ(QZPrefs::lastReportSentDate.get(),
              std::optional<foundation::Date>(foundation::RunLoop::main().now()));
    EXPECT_TRUE(presenter->alerts().empty());
    EXPECT_FALSE(HMSupportDialogWindowController::shared()->isVisible()) << "a sent report closes the dialog";
    EXPECT_EQ(page->message(), "");
}

TEST_F(HMGenericSupportPageTest, TheDefaultTransportSendsNothingAndNeverClaimsItDid) {
    // Drops the recording transport of the fixture, so the page meets the default one.
    HMSupportReportTransport::resetForTesting();
    foundation::log::Capture log;
    fill("me@example.com", "Hello");
    page->send();
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(presenter->alertMessages(), std::vector<std::string>{"The report could not be sent."});
    EXPECT_TRUE(log.contains(HMRecordingSupportReportTransport::kNotSentLogLine));
    // The date is stored only for a report that was accepted; a failure also enables the button
    // again for the next try.
    EXPECT_EQ(QZPrefs::lastReportSentDate.get(), std::nullopt);
    EXPECT_TRUE(page->sendButton->isEnabled());
    EXPECT_EQ(page->message(), "Hello") << "the text stays for another try";
}

TEST_F(HMGenericSupportPageTest, ANewPageStartsWithTheLastAddressUsed) {
    QZPrefs::lastEmailAddressUsed = std::optional<std::string>("old@example.com");
    auto fresh = std::make_shared<HMGenericSupportViewController>();
    // The field is read after the view is loaded, and the preference was set before the page was
    // made.
    fresh->loadViewIfNeeded();
    EXPECT_EQ(fresh->_emailField->stringValue(), "old@example.com");
}

} // namespace
