/*
 * Shows alerts and window sheets without a user: a test scripts answers on the installed
 * presenter, shows an alert, then checks both the response and the record the presenter kept. A
 * modal run returns its response directly. A sheet hands it to a callback instead, which runs when
 * the main run loop turns, when the test answers a held sheet, or when a window sheet is ended.
 * Callbacks write to locals captured by reference, so those locals have to outlive the sheet.
 */
#include "AppKitTest.h"

#include "platform/appkit/Alert.h"
#include "platform/appkit/Button.h"
#include "platform/appkit/Panel.h"
#include "platform/appkit/TextField.h"
#include "platform/appkit/Window.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/RunLoop.h"

#include <stdexcept>

using namespace appkit;

namespace {

const char* kQuit = "There are still some downloads in progress. Do you really want to quit?";

// Cancel is added first and answers 1000, Quit comes second and answers 1001; the scripts below
// depend on that order. Each call builds a new alert, so repeated runs share no state.
std::shared_ptr<Alert> quitAlert() {
    auto alert = Alert::make();
    alert->setMessageText(kQuit);
    alert->setInformativeText("The downloads cannot be resumed and will hence be aborted.");
    alert->addButton("Cancel");
    alert->addButton("Quit")->setHasDestructiveAction(true);
    return alert;
}

class Delegate : public WindowDelegate {
public:
    // Places the sheet on a line of zero height, 22 below the top of the window's frame and inset
    // by 5 at either side. It works from the frame, which includes the title bar, and ignores the
    // proposed rect.
    Rect windowWillPositionSheet(Window& window, Window&, Rect) override {
        return {5, window.frame().height() - 22, window.frame().width() - 10, 0};
    }
    void windowDidEndSheet(Window&) override { ++ended; }
    int ended = 0;
};

} // namespace

using AlertTest = AppKitTest;

TEST_F(AlertTest, ButtonsAnswerInTheOrderAdded) {
    auto alert = Alert::make();
    auto first = alert->addButton("Open Facebook Page");
    auto second = alert->addButton("Later");
    auto third = alert->addButton("Cancel");
    // Responses count up from 1000 in the order of adding, so the tag of a button is also the
    // response it gives.
    EXPECT_EQ(first->tag(), alertFirstButtonReturn);
    EXPECT_EQ(second->tag(), 1001);
    EXPECT_EQ(third->tag(), 1002);
    EXPECT_EQ(alert->responseForButton("Cancel"), 1002);
    // A failed lookup is reported by an empty result: nullopt for an unknown title, nullptr for
    // 1003, which is one past the last button.
    EXPECT_EQ(alert->responseForButton("Missing"), std::nullopt);
    EXPECT_EQ(alert->buttonForResponse(1001), second);
    EXPECT_EQ(alert->buttonForResponse(1003), nullptr);
    // Return picks the first button, Escape the one titled Cancel.
    EXPECT_EQ(first->keyEquivalent(), "\r");
    EXPECT_EQ(third->keyEquivalent(), "\x1b");
}

TEST_F(AlertTest, AnAlertWithoutButtonsGetsOK) {
    auto alert = Alert::make();
    alert->setMessageText("This URL seems to be invalid.");
    // No button was added, so an OK button is supplied and gives the first response. The alert and
    // the presenter's record must agree on its title afterwards.
    EXPECT_EQ(alert->runModal(), alertFirstButtonReturn);
    EXPECT_EQ(alert->buttonTitles(), std::vector<std::string>{"OK"});
    ASSERT_NE(presenter->lastAlert(), nullptr);
    EXPECT_EQ(presenter->lastAlert()->alert.buttonTitles, std::vector<std::string>{"OK"});
}

TEST_F(AlertTest, ErrorAlertShowsDescriptionAndReason) {
    // The third argument of the error becomes the message text and the fourth, the reason, becomes
    // the informative text.
    auto alert = Alert::withError(foundation::Error("d", 3, "The file could not be read.", "It is locked."));
    alert->runModal();
    const auto* shown = presenter->lastAlert();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->alert.messageText, "The file could not be read.");
    EXPECT_EQ(shown->alert.informativeText, "It is locked.");
}

TEST_F(AlertTest, ScriptedAnswersAndTheirRecords) {
    presenter->answer(kQuit, 1001);
    auto alert = quitAlert();
    EXPECT_EQ(alert->runModal(), 1001);
    // Unscripted messages get the default (first) button.
    auto other = Alert::make();
    other->setMessageText("Something else");
    other->addButton("A");
    other->addButton("B");
    EXPECT_EQ(other->runModal(), 1000);

    // Kept in a local because record below refers into it.
    auto alerts = presenter->alerts();
    ASSERT_EQ(alerts.size(), 2u);
    const auto& record = alerts[0];
    EXPECT_EQ(record.kind, ScriptedPresenter::Presentation::Kind::modalAlert);
    EXPECT_EQ(record.alert.informativeText, "The downloads cannot be resumed and will hence be aborted.");
    EXPECT_EQ(record.alert.buttonTitles, (std::vector<std::string>{"Cancel", "Quit"}));
    // Runs parallel to buttonTitles: the entry for Cancel is false, the one for Quit is true.
    EXPECT_EQ(record.alert.destructive, (std::vector<bool>{false, true}));
    EXPECT_EQ(record.response, 1001);
    EXPECT_EQ(presenter->countAlerts(kQuit), 1);
    EXPECT_EQ(presenter->alertMessages(), (std::vector<std::string>{kQuit, "Something else"}));
}

TEST_F(AlertTest, RuleMatching) {
    struct Case {
        const char* name;
        std::function<void(ScriptedPresenter&)> script;
        std::vector<ModalResponse> expected; // three runs of the quit alert
    };
    // Each script faces three new quit alerts in a row, which shows whether a rule keeps applying
    // or is used up.
    std::vector<Case> cases = {
        {"newest rule wins",
         [](ScriptedPresenter& p) {
             p.answer(kQuit, 1000);
             p.answer(kQuit, 1001);
         },
         {1001, 1001, 1001}},
        {"a counted rule runs out and the older one applies again",
         [](ScriptedPresenter& p) {
             p.answer(kQuit, 1000);
             // The newer rule covers the first run only, giving 1001; the older one then gives
             // 1000 for the second and third.
             p.answer(kQuit, 1001).times(1);
         },
         {1001, 1000, 1000}},
        {"by button title", [](ScriptedPresenter& p) { p.answerButton(kQuit, "Quit"); }, {1001, 1001, 1001}},
        {"by fragment",
         [](ScriptedPresenter& p) { p.whenMessageContains("really want to quit", 1001); },
         {1001, 1001, 1001}},
        {"default response", [](ScriptedPresenter& p) { p.setDefaultResponse(1001); }, {1001, 1001, 1001}},
    };
    for (const auto& c : cases) {
        // A new presenter for each case keeps the rules of earlier cases from matching. It takes
        // over from the fixture's presenter, so the script has to go to p.
        auto p = ScriptedPresenter::install();
        c.script(*p);
        std::vector<ModalResponse> got;
        for (int i = 0; i < 3; ++i) {
            got.push_back(quitAlert()->runModal());
        }
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST_F(AlertTest, ScriptsThatDoNotFitTheAlertFail) {
    // The two buttons answer 1000 and 1001, so 1002 is one past the end. The mismatch throws
    // rather than falling back to the default button.
    presenter->answer(kQuit, 1002); // the alert has two buttons
    EXPECT_THROW(quitAlert()->runModal(), std::logic_error);

    // Installing a new presenter drops the failing rule of the previous step, which could
    // otherwise be the cause of the next throw.
    auto p = ScriptedPresenter::install();
    p->answerButton(kQuit, "Quit Now");
    EXPECT_THROW(quitAlert()->runModal(), std::logic_error);

    p = ScriptedPresenter::install();
    p->answer(kQuit, 1001).checkingSuppression(); // the alert shows no check box
    EXPECT_THROW(quitAlert()->runModal(), std::logic_error);

    p = ScriptedPresenter::install();
    // No rule is scripted here. A strict presenter throws for such an alert, where one that is not
    // strict would pick the default response.
    p->setStrict(true);
    EXPECT_THROW(quitAlert()->runModal(), std::logic_error);
    // The alert was still recorded, so the failure can be read.
    EXPECT_EQ(p->countAlerts(kQuit), 1);
}

TEST_F(AlertTest, SuppressionCheckBoxIsReadBack) {
    // The tick is read from the alert itself, so each run gets its own alert and starts with
    // nothing left over from the other.
    auto make = [] {
        auto alert = Alert::make();
        alert->setMessageText("Close the window?");
        alert->addButton("Cancel");
        alert->addButton("Close");
        alert->setShowsSuppressionButton(true);
        return alert;
    };
    // The single use matters: the second alert has the same message, and without the limit this
    // rule would tick its box too.
    presenter->answer("Close the window?", 1000).checkingSuppression().times(1);
    auto ticked = make();
    EXPECT_EQ(ticked->runModal(), 1000);
    EXPECT_TRUE(ticked->isSuppressionChecked());
    EXPECT_TRUE(presenter->lastAlert()->alert.showsSuppressionButton);
    EXPECT_TRUE(presenter->lastAlert()->alert.suppressionChecked);
    EXPECT_EQ(presenter->lastAlert()->alert.suppressionTitle, Alert::kDefaultSuppressionTitle);

    auto untouched = make();
    // The rule is used up, so this run takes the default response and leaves the check box alone.
    untouched->runModal();
    EXPECT_FALSE(untouched->isSuppressionChecked());
}

TEST_F(AlertTest, TextFieldAlertGetsTheTypedText) {
    // The answer is given by title and resolves to 1000, since Go is the first button. The typed
    // text is put in the field before runModal returns.
    presenter->answerButton("Enter URL to load:", "Go").typing("example.com/page");
    auto alert = Alert::make();
    alert->setMessageText("Enter URL to load:");
    alert->addTextField("");
    alert->addButton("Go");
    alert->addButton("Cancel");
    EXPECT_EQ(alert->runModal(), 1000);
    ASSERT_NE(alert->textField(), nullptr);
    EXPECT_EQ(alert->textField()->stringValue(), "example.com/page");
    // The record keeps the text before and after typing apart, so a test can check what the field
    // was prefilled with.
    EXPECT_EQ(presenter->lastAlert()->alert.textFieldInitialText, "");
    EXPECT_EQ(presenter->lastAlert()->alert.textFieldText, "example.com/page");
}

TEST_F(AlertTest, SecureTextIsNeverRecorded) {
    presenter->answer("Password", 1000).typing("hunter2");
    auto alert = Alert::make();
    alert->setMessageText("Password");
    // The second argument makes the field secure. The caller still reads the typed text from the
    // field, but the record leaves both the initial and the final text empty; hasTextField is what
    // tells it from an alert with no field. No button is added, so 1000 is the response of the
    // supplied OK.
    alert->addTextField("old-secret", true);
    alert->runModal();
    EXPECT_EQ(alert->textField()->stringValue(), "hunter2");
    EXPECT_TRUE(presenter->lastAlert()->alert.hasTextField);
    EXPECT_EQ(presenter->lastAlert()->alert.textFieldInitialText, "");
    EXPECT_EQ(presenter->lastAlert()->alert.textFieldText, "");
}

TEST_F(AlertTest, SheetAnswersOnALaterTurnAndDetaches) {
    auto window = std::make_shared<Window>();
    window->setTitle("Kestro");
    window->makeKeyAndOrderFront();
    presenter->answer(kQuit, 1001);
    auto alert = quitAlert();
    std::optional<ModalResponse> answer;
    // Returns before the callback has run, so answer is still empty in the check that follows,
    // even though a matching rule exists.
    alert->beginSheetModal(*window, [&](ModalResponse r) { answer = r; });

    // While the answer is pending the alert hangs from the window.
    EXPECT_FALSE(answer);
    EXPECT_EQ(window->attachedSheet(), static_cast<Window*>(&alert->window()));
    // Turning the main run loop delivers the scripted answer and detaches the sheet from its
    // window.
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(answer, 1001);
    EXPECT_EQ(window->attachedSheet(), nullptr);

    const auto* shown = presenter->lastAlert();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->kind, ScriptedPresenter::Presentation::Kind::alertSheet);
    EXPECT_EQ(shown->parentWindowTitle, "Kestro");
}

TEST_F(AlertTest, SheetKeepsASharedAlertAliveUntilAnswered) {
    auto window = std::make_shared<Window>();
    presenter->answer(kQuit, 1000);
    std::optional<ModalResponse> answer;
    {
        // The only pointer the test holds goes away at the end of this block, while the sheet is
        // still pending. The answer can then arrive only if the pending sheet keeps the alert
        // alive. answer is declared outside the block because the callback writes to it later.
        auto alert = quitAlert();
        alert->beginSheetModal(*window, [&](ModalResponse r) { answer = r; });
    }
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(answer, 1000);
}

TEST_F(AlertTest, HeldSheetWaitsForTheTest) {
    auto window = std::make_shared<Window>();
    // hold() keeps the sheet open even when the run loop turns, until answerHeldSheet is called.
    // Until then the record has no response and the sheet stays attached.
    presenter->answer("Close the window?", 1000).hold().checkingSuppression();
    auto alert = Alert::make();
    alert->setMessageText("Close the window?");
    alert->addButton("Cancel");
    alert->addButton("Close");
    alert->setShowsSuppressionButton(true);
    std::optional<ModalResponse> answer;
    alert->beginSheetModal(*window, [&](ModalResponse r) { answer = r; });
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(answer);
    EXPECT_EQ(presenter->heldSheetCount(), 1u);
    EXPECT_FALSE(presenter->lastAlert()->response);
    EXPECT_NE(window->attachedSheet(), nullptr);

    // The response passed here, 1001, takes the place of the rule's 1000, while the rule's tick of
    // the check box still applies. The callback runs during this call, so no further turn of the
    // run loop is needed.
    EXPECT_TRUE(presenter->answerHeldSheet(1001));
    EXPECT_EQ(answer, 1001);
    EXPECT_TRUE(alert->isSuppressionChecked());
    EXPECT_EQ(presenter->lastAlert()->response, 1001);
    EXPECT_EQ(window->attachedSheet(), nullptr);
    // The only held sheet has been answered, so there is nothing left to answer and the call
    // returns false.
    EXPECT_FALSE(presenter->answerHeldSheet(1000));
}

TEST_F(AlertTest, SheetsAndModalAlertsAreToldApart) {
    auto window = std::make_shared<Window>();
    window->makeKeyAndOrderFront();
    // The rule an application follows: a sheet while the window is visible, modal otherwise.
    auto show = [&](Window& w) {
        auto alert = quitAlert();
        if (w.isVisible()) {
            alert->beginSheetModal(w, [](ModalResponse) {});
        } else {
            alert->runModal();
        }
    };
    show(*window);
    // The first sheet is still unanswered here, as the run loop has not turned. Hiding the window
    // sends the second call down the modal branch.
    window->orderOut();
    show(*window);
    foundation::RunLoop::main().runUntilIdle();
    using Kind = ScriptedPresenter::Presentation::Kind;
    ASSERT_EQ(presenter->alerts().size(), 2u);
    EXPECT_EQ(presenter->alerts()[0].kind, Kind::alertSheet);
    EXPECT_EQ(presenter->alerts()[1].kind, Kind::modalAlert);
}

TEST_F(AlertTest, WindowSheetsArePositionedByTheDelegateAndRecorded) {
    // The rect given is the content area. The title bar adds 22, making the frame 600 by 400; the
    // delegate then computes 400 - 22 = 378 and 600 - 10 = 590.
    auto window = std::make_shared<Window>(Rect{0, 0, 600, 378});
    window->setTitle("Kestro");
    auto delegate = std::make_shared<Delegate>();
    window->setDelegate(delegate);
    auto sheet = std::make_shared<Window>();
    sheet->setTitle("Open URLs");
    std::optional<ModalResponse> ended;
    // Unlike an alert sheet, a plain window sheet is only recorded by the presenter. It stays open
    // with no response until endSheet is called.
    window->beginSheet(sheet, [&](ModalResponse r) { ended = r; });

    EXPECT_EQ(window->attachedSheet(), sheet.get());
    EXPECT_EQ(sheet->sheetParent(), window.get());
    EXPECT_EQ(window->lastSheetRect(), (Rect{5, 378, 590, 0})); // the frame is 400 high with the title bar
    auto sheets = presenter->ofKind(ScriptedPresenter::Presentation::Kind::windowSheet);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].windowTitle, "Open URLs");
    EXPECT_EQ(sheets[0].parentWindowTitle, "Kestro");
    EXPECT_FALSE(sheets[0].response);

    window->endSheet(*sheet, modalResponseOK);
    EXPECT_EQ(ended, modalResponseOK);
    EXPECT_EQ(delegate->ended, 1);
    EXPECT_FALSE(sheet->isSheet());
    // Fetched again because sheets is a copy taken before the sheet ended, when the response was
    // still empty.
    EXPECT_EQ(presenter->ofKind(ScriptedPresenter::Presentation::Kind::windowSheet)[0].response,
              modalResponseOK);
    // Ending it twice does nothing.
    window->endSheet(*sheet, modalResponseCancel);
    // A second run of the callback would have overwritten this with modalResponseCancel.
    EXPECT_EQ(ended, modalResponseOK);
}

TEST_F(AlertTest, ClosingAWindowEndsItsSheets) {
    auto window = std::make_shared<Window>();
    window->makeKeyAndOrderFront();
    auto sheet = std::make_shared<Window>();
    std::optional<ModalResponse> ended;
    window->beginSheet(sheet, [&](ModalResponse r) { ended = r; });
    // Closing the parent ends the sheet within the call, so the callback has run before the next
    // line, with no turn of the run loop.
    window->close();
    EXPECT_EQ(ended, modalResponseAbort);
    EXPECT_FALSE(window->isVisible());
}
