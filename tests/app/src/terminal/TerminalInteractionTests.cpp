// Standard input, questions asked in the terminal and the quit requests.
#include "app/src/terminal/TerminalFront.h"
#include "app/src/terminal/TerminalInput.h"
#include "app/src/terminal/TerminalPresenter.h"
#include "app/src/terminal/TerminalSignals.h"

#include "platform/appkit/Alert.h"
#include "platform/appkit/Application.h"
#include "platform/appkit/Button.h"
#include "platform/appkit/Pasteboard.h"
#include "platform/appkit/TextField.h"
#include "platform/appkit/Window.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace {

using terminal::TerminalFront;
using terminal::TerminalInput;
using terminal::TerminalPresenter;

// The write end of a pipe that stands in for standard input.
class FakeInput {
public:
    // O_CLOEXEC keeps both ends out of child processes. An inherited write end would hold the pipe
    // open, and the end of input would not arrive after closeWriting.
    FakeInput() { EXPECT_EQ(::pipe2(_fds, O_CLOEXEC), 0); }
    ~FakeInput() {
        closeWriting();
        ::close(_fds[0]);
    }
    [[nodiscard]] int readEnd() const { return _fds[0]; }
    // Adds no newline of its own, so a test can type half a line. The bytes wait in the pipe,
    // which lets tests type before anybody reads.
    void type(const std::string& text) {
        EXPECT_EQ(::write(_fds[1], text.data(), text.size()), ssize_t(text.size()));
    }
    // The reader sees the end of input after it has taken the bytes still in the pipe.
    void closeWriting() {
        if (_fds[1] >= 0) {
            ::close(_fds[1]);
            // Marks the end as closed, so the destructor does not close the same number again
            // after it may have been given to another descriptor.
            _fds[1] = -1;
        }
    }

private:
    int _fds[2] = {-1, -1};
};

// The order of the buttons sets the responses: Cancel is 1000 and Quit is 1001. Cancel is
// therefore also what a plain Return chooses.
std::shared_ptr<appkit::Alert> quitAlert() {
    auto alert = appkit::Alert::make();
    alert->setMessageText("There are still some downloads in progress. Do you really want to quit?");
    alert->setInformativeText("The downloads cannot be resumed and will hence be aborted.");
    alert->addButton("Cancel");
    alert->addButton("Quit");
    return alert;
}

class TerminalTest : public testing::Test {
protected:
    // The shared application keeps its delegate, its modal presenter and its terminated state, so
    // each test starts with a new one and leaves none behind.
    void SetUp() override { appkit::Application::resetSharedForTesting(); }
    void TearDown() override { appkit::Application::resetSharedForTesting(); }

    // The function holds a pointer to the fixture and must not be called after the test is over.
    // Text is appended, so a test that needs only the newest output clears `written` first.
    std::function<void(std::string_view)> recorder() {
        return [this](std::string_view bytes) { written += bytes; };
    }
    // A front that reads `inputFd`, writes to `written` and leaves signals,
    // the display and the controlling terminal alone.
    TerminalFront::Options quietFront(int inputFd, std::function<bool()> inputIsTerminal) {
        // Designated initializers have to follow the order in which Options declares its fields.
        // With isProcessingLinks answering false, no links hold back a quit at the end of input.
        return {.inputFd = inputFd,
                .inputIsTerminal = std::move(inputIsTerminal),
                .paste = {},
                .mainWindow = {},
                .write = recorder(),
                .isProcessingLinks = [] { return false; },
                .usesControllingTerminal = false,
                .handlesSignals = false,
                .installsDisplay = false};
    }

    std::string written;
};

TEST_F(TerminalTest, TheReaderHandsOnEveryLineAndThenTheEndOfInputOnce) {
    FakeInput stdinPipe;
    std::vector<std::string> lines;
    int ends = 0;
    auto input =
        TerminalInput::start(stdinPipe.readEnd(), {.line = [&](std::string line) { lines.push_back(line); },
                                                   .endOfInput = [&] { ++ends; }});
    // An empty line is handed on as an empty string, and "\r\n" is removed as a whole. "half" has
    // no newline yet, so it is held back until the next write completes it to "half a line".
    stdinPipe.type("https://example.com/a.mp4\n\nsecond line\r\nhalf");
    stdinPipe.type(" a line\nno newline at the end");
    // Closing also releases the last text, which has no newline: it is handed on as a line before
    // the end is reported.
    stdinPipe.closeWriting();
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return ends > 0; }, 5));
    // Gives a second end report the chance to arrive, without which the count of 1 would prove
    // little.
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(lines, (std::vector<std::string>{"https://example.com/a.mp4", "", "second line", "half a line",
                                               "no newline at the end"}));
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(input->isAtEnd());
    EXPECT_FALSE(input->readLine()) << "nothing more to read";
}

TEST_F(TerminalTest, CtrlDOnATerminalAsksToQuitAndTheTerminalCanStillBeRead) {
    int master = -1;
    int slave = -1;
    // The test types into the master side, and the reader gets the slave side, a real terminal.
    // There Ctrl-D makes one read return nothing while the terminal stays open, unlike a pipe
    // whose write end was closed.
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    std::vector<std::string> lines;
    int ends = 0;
    auto input = TerminalInput::start(
        slave, {.line = [&](std::string line) { lines.push_back(line); }, .endOfInput = [&] { ++ends; }});
    // Seven bytes: five letters, the newline and Ctrl-D (0x04). The newline has already completed
    // the line, so Ctrl-D meets an empty one and is taken as an end of input.
    ASSERT_EQ(::write(master, "first\n\x04", 7), 7);
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return ends == 1; }, 5));
    EXPECT_EQ(lines, std::vector<std::string>{"first"});
    ASSERT_EQ(::write(master, "second\n", 7), 7);
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return lines.size() == 2; }, 5));
    // The earlier Ctrl-D was reported as an end but did not finish the reader, so a refused quit
    // leaves a usable terminal.
    EXPECT_FALSE(input->isAtEnd());

    // At a question, Ctrl-D ends the question instead.
    ASSERT_EQ(::write(master, "\x04", 1), 1);
    EXPECT_FALSE(input->readLine());
    // Still 1: the waiting readLine took this Ctrl-D as having no answer, and the endOfInput
    // callback was not called for it.
    EXPECT_EQ(ends, 1);
    // Stops the reader before its descriptor is closed, since the number could be reused for
    // another file while it is still being read.
    input->stop();
    ::close(master);
    ::close(slave);
}

TEST_F(TerminalTest, ALineTypedWhileAQuestionWaitsIsItsAnswerNotAPaste) {
    FakeInput stdinPipe;
    std::vector<std::string> pasted;
    auto input = TerminalInput::start(stdinPipe.readEnd(),
                                      {.line = [&](std::string line) { pasted.push_back(line); }});
    stdinPipe.type("2\n");
    // The run loop does not turn between typing and asking, so the line has not gone to the line
    // callback and the question can take it.
    EXPECT_EQ(input->readLine(), "2") << "typed ahead of the question";
    stdinPipe.type("https://example.com/\n");
    // No question waits now, so the same kind of input reaches the line callback once the run loop
    // turns.
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return !pasted.empty(); }, 5));
    EXPECT_EQ(pasted, std::vector<std::string>{"https://example.com/"});
    input->stop();
    // The pipe is still open and empty. A stopped reader returns nothing here instead of waiting
    // for a line.
    EXPECT_FALSE(input->readLine());
}

TEST_F(TerminalTest, NullDeviceBringsNoInputAndATerminalOrPipeDoes) {
    int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // The null device can be opened and read, but it reports the end at once, so it counts as no
    // input.
    EXPECT_FALSE(TerminalInput::providesInput(null));
    ::close(null);
    FakeInput stdinPipe;
    // Nothing has been typed yet; an open pipe counts because something may still come.
    EXPECT_TRUE(TerminalInput::providesInput(stdinPipe.readEnd()));
    EXPECT_FALSE(TerminalInput::providesInput(-1));
}

TEST_F(TerminalTest, WithoutATerminalAnAlertIsPrintedAndTakesItsCancelAnswer) {
    TerminalPresenter presenter(
        {.write = recorder(), .input = nullptr, .setEchoHidden = {}, .queueLinks = {}});
    auto alert = quitAlert();
    // The box and the field are there to show that an automatic answer changes neither: the box
    // stays unchecked and the text stays as it was.
    alert->setShowsSuppressionButton(true);
    auto field = alert->addTextField("keep me");
    EXPECT_EQ(presenter.runModalAlert(*alert), appkit::alertFirstButtonReturn);
    EXPECT_EQ(written, "\nThere are still some downloads in progress. Do you really want to quit?\n"
                       "The downloads cannot be resumed and will hence be aborted.\n"
                       "  1) Cancel\n  2) Quit\n(No terminal to answer: Cancel)\n");
    EXPECT_FALSE(alert->isSuppressionChecked());
    EXPECT_EQ(field->stringValue(), "keep me");

    // Through the application, as every alert of the program runs.
    appkit::Application::shared()->setModalPresenter(
        std::make_shared<TerminalPresenter>(TerminalPresenter::Options{
            .write = recorder(), .input = nullptr, .setEchoHidden = {}, .queueLinks = {}}));
    // The same answer by way of the shared application's presenter; 1000 is the first button,
    // Cancel.
    EXPECT_EQ(quitAlert()->runModal(), 1000);

    // Never the answer that opens a page, sends a report or quits.
    struct Case {
        std::vector<std::string> buttons;
        bool escapeOnLast;
        appkit::ModalResponse response;
    };
    // The response is 1000 plus the position of the chosen button. Cancel wins at position 1 in
    // the first case, and OK at position 1 in the third. "Ignore" has neither title and is marked
    // by its Escape key instead, which gives 1002.
    const Case cases[] = {
        {{"Open Facebook Page", "Cancel"}, false, 1001},
        {{"OK", "More Information..."}, false, 1000},
        {{"Try Again", "OK"}, false, 1001},
        {{"Try User-Guided Extraction", "Request Support...", "Ignore"}, true, 1002},
        {{"OK"}, false, 1000},
    };
    // Has to exist before the alerts run in order to collect their messages.
    foundation::log::Capture log;
    for (const auto& c : cases) {
        auto alert = appkit::Alert::make();
        alert->setMessageText("Question");
        for (const auto& title : c.buttons) {
            alert->addButton(title);
        }
        if (c.escapeOnLast) {
            // "\x1b" is the Escape character.
            alert->buttons().back()->setKeyEquivalent("\x1b");
        }
        EXPECT_EQ(alert->runModal(), c.response) << c.buttons.front();
    }
    // Only the first case has a Cancel button, so this entry comes from that alert. It names both
    // the question and the answer taken, for whoever reads the log later.
    EXPECT_TRUE(log.contains("Nobody to answer \"Question\"; it was answered \"Cancel\"."));
}

TEST_F(TerminalTest, ALinkTypedWhileAQuestionWaitsIsQueuedAndOnlyANumberOrReturnAnswers) {
    FakeInput stdinPipe;
    auto input = TerminalInput::start(stdinPipe.readEnd(), {});
    std::vector<std::string> queued;
    TerminalPresenter presenter({.write = recorder(),
                                 .input = input,
                                 .setEchoHidden = [](bool) { return false; },
                                 .queueLinks = [&](const std::string& line) -> std::size_t {
                                     // Returns how many links were queued. The presenter sorts out
                                     // answers before it calls this: "yes" and "2" never get here,
                                     // as the check on `queued` shows.
                                     queued.push_back(line);
                                     return line.find("://") == std::string::npos ? 0 : 1;
                                 }});
    // All three lines are there before the question. The link is queued and the question goes on,
    // "yes" brings the hint, and "2" chooses Quit, 1001.
    stdinPipe.type("https://example.com/clip.mp4\nyes\n2\n");
    EXPECT_EQ(presenter.runModalAlert(*quitAlert()), 1001);
    EXPECT_EQ(queued, std::vector<std::string>{"https://example.com/clip.mp4"}) << "answers are not pasted";
    EXPECT_NE(written.find("Queued that link."), std::string::npos);
    EXPECT_NE(written.find("Please type a number from 1 to 2."), std::string::npos) << "for \"yes\"";

    // A one-button alert waits for Return past the link, too.
    queued.clear();
    auto notice = appkit::Alert::make();
    notice->setMessageText("Done.");
    notice->addButton("OK");
    // The first newline ends the link and the second is an empty line, the Return that closes the
    // notice.
    stdinPipe.type("https://example.com/other.mp4\n\n");
    EXPECT_EQ(presenter.runModalAlert(*notice), 1000);
    EXPECT_EQ(queued, std::vector<std::string>{"https://example.com/other.mp4"});
    // The pipe is still open, so a plain readLine would wait. The condition is true from the
    // start, which makes the call return without a line when none is left.
    EXPECT_TRUE(input->readLine([] { return true; }) == std::nullopt) << "nothing left over";
}

TEST_F(TerminalTest, WithoutATerminalAModalWindowEndsAtOnce) {
    appkit::Application::shared()->setModalPresenter(
        std::make_shared<TerminalPresenter>(TerminalPresenter::Options{
            .write = recorder(), .input = nullptr, .setEchoHidden = {}, .queueLinks = {}}));
    auto window = std::make_shared<appkit::Window>();
    window->setTitle("Welcome to Kestro");
    window->contentView()->addSubview(
        std::make_shared<appkit::TextField>("Downloads land in your Downloads folder."));
    window->contentView()->addSubview(appkit::Button::make("Continue"));
    // Nobody can close the window, so the presenter prints its title, text and button and ends the
    // run with modalResponseStop.
    EXPECT_EQ(appkit::Application::shared()->runModal(*window), appkit::modalResponseStop);
    EXPECT_EQ(written, "\n— Welcome to Kestro —\nDownloads land in your Downloads folder.\n[Continue]\n");

    // Code that stops the run before it shows decides the answer.
    foundation::DispatchQueue::main().async(
        [] { appkit::Application::shared()->stopModal(appkit::modalResponseOK); });
    EXPECT_EQ(appkit::Application::shared()->runModal(*window), appkit::modalResponseOK);
}

TEST_F(TerminalTest, OnATerminalAlertsAreAnsweredByNumberAndReturnTakesTheFirstButton) {
    FakeInput stdinPipe;
    auto input = TerminalInput::start(stdinPipe.readEnd(), {});
    TerminalPresenter presenter(
        {.write = recorder(), .input = input, .setEchoHidden = [](bool) { return false; }, .queueLinks = {}});
    struct Case {
        const char* typed;
        appkit::ModalResponse response;
    };
    // Return takes the default shown in brackets, and spaces around a number are ignored. In the
    // last case 7 is out of range and "quit" is not a number, so both are asked again before "2"
    // gives 1001. Button titles are not accepted as answers.
    const Case cases[] = {{"2\n", 1001}, {"\n", 1000}, {" 1 \n", 1000}, {"7\nquit\n2\n", 1001}};
    for (const auto& c : cases) {
        // Makes sure the prompt found below belongs to this case. The check after the loop
        // therefore sees only the output of the last case, the one with wrong answers.
        written.clear();
        stdinPipe.type(c.typed);
        EXPECT_EQ(presenter.runModalAlert(*quitAlert()), c.response) << c.typed;
        EXPECT_NE(written.find("Choose 1-2 [1]: "), std::string::npos);
    }
    EXPECT_NE(written.find("Please type a number from 1 to 2."), std::string::npos);

    // A text field, then the button, then the suppression box.
    auto alert = appkit::Alert::make();
    alert->setMessageText("Enter URL to load:");
    alert->addButton("Go");
    alert->addButton("Cancel");
    auto field = alert->addTextField("https://");
    alert->setShowsSuppressionButton(true);
    // One line for each question, in the order they are asked: the field's text, button 1, and "y"
    // for the box. In another order "1" could end up in the field.
    stdinPipe.type("https://example.com/\n1\ny\n");
    EXPECT_EQ(presenter.runModalAlert(*alert), 1000);
    EXPECT_EQ(field->stringValue(), "https://example.com/");
    EXPECT_TRUE(alert->isSuppressionChecked());

    // The end of input answers with the first button.
    stdinPipe.closeWriting();
    EXPECT_EQ(presenter.runModalAlert(*quitAlert()), 1000);
}

TEST_F(TerminalTest, OnATerminalAModalWindowWaitsUntilClosedAndASheetAnswersLater) {
    FakeInput stdinPipe;
    auto input = TerminalInput::start(stdinPipe.readEnd(), {});
    bool typedYet = false;
    // The person presses Return (closing it) once the window is shown.
    auto write = [&](std::string_view bytes) {
        written += bytes;
        // This text belongs to the prompt of the shown window. Typing only now proves that the
        // window was printed first and that the run was still waiting for input.
        if (bytes.find("0) Close the window") != std::string_view::npos) {
            typedYet = true;
            stdinPipe.type("\n");
        }
    };
    auto presenter = std::make_shared<TerminalPresenter>(
        TerminalPresenter::Options{.write = write, .input = input, .setEchoHidden = {}, .queueLinks = {}});
    appkit::Application::shared()->setModalPresenter(presenter);
    auto window = std::make_shared<appkit::Window>();
    window->setTitle("Welcome to Kestro");
    EXPECT_EQ(appkit::Application::shared()->runModal(*window), appkit::modalResponseStop);
    EXPECT_TRUE(typedYet) << "the run waited for Return";
    EXPECT_NE(written.find("— Welcome to Kestro —"), std::string::npos);

    auto parent = std::make_shared<appkit::Window>();
    std::optional<appkit::ModalResponse> answer;
    // Typed before the sheet begins, so the question finds its answer as soon as it is asked.
    stdinPipe.type("2\n");
    auto sheet = quitAlert();
    sheet->beginSheetModal(*parent, [&](appkit::ModalResponse response) { answer = response; });
    // Callers may rely on beginSheetModal returning before their completion runs, even when the
    // answer is already there.
    EXPECT_FALSE(answer) << "the completion comes on a later turn";
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(answer, 1001);
}

// Plays the application's delegate and its quit question. `whileAsking` runs inside the question,
// so a test can let something else happen while it is open. `reply` is read only after that, which
// lets the hook change the answer.
class QuitDelegate : public appkit::ApplicationDelegate {
public:
    appkit::TerminateReply applicationShouldTerminate(appkit::Application&) override {
        // Counted before the hook runs, so a question asked from within another one counts as
        // well.
        ++asked;
        if (whileAsking) {
            whileAsking();
        }
        return reply;
    }
    int asked = 0;
    appkit::TerminateReply reply = appkit::TerminateReply::terminateCancel;
    std::function<void()> whileAsking;
};

TEST_F(TerminalTest, PastedLinesGoToThePasteCommandAndTheEndOfInputQuitsOnceTheyAreTaken) {
    auto delegate = std::make_shared<QuitDelegate>();
    delegate->reply = appkit::TerminateReply::terminateNow;
    auto app = appkit::Application::shared();
    app->setDelegate(delegate);

    FakeInput stdinPipe;
    std::vector<std::string> pasted;
    bool processing = false;
    auto front = TerminalFront::install({.inputFd = stdinPipe.readEnd(),
                                         .inputIsTerminal = [] { return false; },
                                         .paste =
                                             [&](const std::string& line) {
                                                 pasted.push_back(line);
                                                 // Pretends that the queue starts working on a pasted
                                                 // link. The front asks isProcessingLinks and must
                                                 // hold back the quit until the test sets this to
                                                 // false.
                                                 processing = true;
                                                 return line.find("://") == std::string::npos ? 0u : 1u;
                                             },
                                         .mainWindow = {},
                                         .write = recorder(),
                                         .isProcessingLinks = [&] { return processing; },
                                         .usesControllingTerminal = false,
                                         .handlesSignals = false,
                                         .installsDisplay = false});
    EXPECT_FALSE(front->presenter()->canAsk()) << "a pipe is nobody to ask";
    // The line of spaces is dropped before it reaches the paste command. "no link here" does reach
    // it, and its result of 0 brings the "No link found" message.
    stdinPipe.type("https://example.com/a.mp4\n   \nno link here\n");
    stdinPipe.closeWriting();
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return front->input()->isAtEnd(); }, 5));
    // The reader being at its end does not mean that the lines and the end were handled, so this
    // runs what is still pending on the main loop.
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(pasted, (std::vector<std::string>{"https://example.com/a.mp4", "no link here"}));
    EXPECT_NE(written.find("No link found in that line."), std::string::npos);

    EXPECT_EQ(delegate->asked, 0) << "the queue is still taking the links";
    // Time passes while links are still being taken, and the delegate must not be asked however
    // often the front looks again.
    foundation::RunLoop::main().advance(1.0);
    EXPECT_EQ(delegate->asked, 0);
    processing = false;
    // The front must notice within 0.25 that the links are taken. A longer interval between its
    // looks would fail here.
    foundation::RunLoop::main().advance(0.25);
    EXPECT_EQ(delegate->asked, 1);
    EXPECT_TRUE(app->isTerminated());
    front->uninstall();
}

TEST_F(TerminalTest, AQuitRequestWhileTheQuitQuestionIsAskedIsIgnoredAndARefusalKeepsRunning) {
    auto delegate = std::make_shared<QuitDelegate>();
    auto app = appkit::Application::shared();
    app->setDelegate(delegate);
    auto front = TerminalFront::install(quietFront(-1, [] { return false; }));
    // Requests a second quit from inside the first question. It must be turned away with the hint,
    // or the delegate would be asked again and call this hook once more, without end.
    delegate->whileAsking = [&] { front->requestQuit(); };
    front->requestQuit();
    EXPECT_EQ(delegate->asked, 1);
    EXPECT_NE(written.find("Answer the question above to quit."), std::string::npos);
    EXPECT_NE(written.find("Kestro keeps running."), std::string::npos);
    EXPECT_FALSE(app->isTerminated());
    // A refusal has to clear this state, otherwise the next request would be ignored like the one
    // made during the question.
    EXPECT_FALSE(front->isQuitting());

    // Removes the nested request, so the next question is answered plainly with terminateNow.
    delegate->whileAsking = nullptr;
    delegate->reply = appkit::TerminateReply::terminateNow;
    front->requestQuit();
    EXPECT_TRUE(app->isTerminated());
    front->requestQuit();
    // One refused question and one granted. The third request comes after termination and must not
    // reach the delegate.
    EXPECT_EQ(delegate->asked, 2) << "nothing is asked once terminated";
}

TEST_F(TerminalTest, SIGTERMAndACtrlCNobodyCanAnswerQuitWithoutQuestions) {
    struct Case {
        int signal;
        bool someoneToAsk;
        bool asks;
    };
    // SIGTERM never asks, even with somebody there. SIGINT asks only if somebody can answer.
    const Case cases[] = {
        {SIGTERM, true, false},
        {SIGTERM, false, false},
        {SIGINT, false, false},
        {SIGINT, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signal);
        // The application of the case before is already terminated, which would satisfy the check
        // below without any signal being handled.
        appkit::Application::resetSharedForTesting();
        auto delegate = std::make_shared<QuitDelegate>();
        delegate->reply = appkit::TerminateReply::terminateNow;
        bool withoutQuestions = false;
        // The delegate is called even when no question may be asked. It learns this from
        // isTerminatingWithoutQuestions, which is noted here while the termination is under way.
        delegate->whileAsking = [&] {
            withoutQuestions = appkit::Application::shared()->isTerminatingWithoutQuestions();
        };
        appkit::Application::shared()->setDelegate(delegate);
        FakeInput stdinPipe;
        auto front = TerminalFront::install(quietFront(stdinPipe.readEnd(), [&] { return c.someoneToAsk; }));
        // Called directly, so no real signal is sent to the test program and the result can be
        // checked right after the call.
        front->handleSignal(c.signal);
        EXPECT_TRUE(appkit::Application::shared()->isTerminated());
        EXPECT_EQ(withoutQuestions, !c.asks);
        front->uninstall();
    }
}

TEST_F(TerminalTest, ASecondCtrlCWhileTheQuitQuestionWaitsQuitsWithoutIt) {
    auto delegate = std::make_shared<QuitDelegate>();
    auto app = appkit::Application::shared();
    app->setDelegate(delegate);
    FakeInput stdinPipe;
    auto front = TerminalFront::install(quietFront(stdinPipe.readEnd(), [] { return true; }));
    // The first Ctrl-C asks; the second comes while the question waits.
    delegate->whileAsking = [&] {
        // The first SIGINT gets here with questions allowed and goes on to send the second. That
        // one asks the delegate again, now without questions, so this branch answers terminateNow
        // and ends the nesting after two calls.
        if (app->isTerminatingWithoutQuestions()) {
            delegate->reply = appkit::TerminateReply::terminateNow;
            return;
        }
        front->handleSignal(SIGINT);
    };
    front->handleSignal(SIGINT);
    EXPECT_EQ(delegate->asked, 2);
    EXPECT_TRUE(app->isTerminated());
    // Since this quit skips the question, the person is told what becomes of the downloads.
    EXPECT_NE(written.find("Unfinished downloads go on the next time Kestro starts."), std::string::npos);
    front->uninstall();
}

TEST_F(TerminalTest, SignalsBecomeQuitRequestsOnTheMainQueue) {
    std::vector<int> signals;
    // The callback runs when the main loop turns, not inside a signal handler, where growing a
    // vector would not be allowed.
    terminal::TerminalSignals::install([&](int signal) { signals.push_back(signal); });
    terminal::TerminalSignals::raiseForTesting(SIGINT);
    terminal::TerminalSignals::raiseForTesting(SIGTERM);
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return signals.size() == 2; }, 5));
    // Both signals arrive, in the order they were raised, and neither is merged into the other.
    EXPECT_EQ(signals, (std::vector<int>{SIGINT, SIGTERM}));
    // The callback refers to the local vector and must be gone before the test returns. Restoring
    // the default actions then lets a real Ctrl-C end the test program again.
    terminal::TerminalSignals::install(nullptr);
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
}

// Records what is on the general pasteboard at the moment of pasting, which proves that the text
// was put there before paste() was called.
class PastingWindow : public appkit::Window {
public:
    void paste() override { pasted.push_back(appkit::Pasteboard::general().string().value_or("")); }
    std::vector<std::string> pasted;
};

TEST_F(TerminalTest, APastedLineGoesOnTheGeneralPasteboardAndTheMainWindowPastesIt) {
    auto window = std::make_shared<PastingWindow>();
    // The result counts the links in the line, here two, while the line is pasted whole and only
    // once.
    EXPECT_EQ(
        TerminalFront::pasteLine("see https://example.com/a.mp4 and https://example.com/b.mp4", window.get()),
        2u);
    // A line without a link is pasted all the same; only the count tells the caller that nothing
    // was found.
    EXPECT_EQ(TerminalFront::pasteLine("nothing to download", window.get()), 0u);
    EXPECT_EQ(window->pasted,
              (std::vector<std::string>{"see https://example.com/a.mp4 and https://example.com/b.mp4",
                                        "nothing to download"}));
    // Without a window nothing can be pasted and the count is 0, but the pasteboard has still been
    // given the line.
    EXPECT_EQ(TerminalFront::pasteLine("still nothing", nullptr), 0u);
    EXPECT_EQ(appkit::Pasteboard::general().string(), "still nothing");
}

} // namespace
