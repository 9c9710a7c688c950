/*
 * Drives QZOperationProgressWindowController with an operation the tests step by hand, and checks
 * what it shows, what it passes on and when it lets go. Reports travel from StepOperation to the
 * controller, which the factory has made the operation's delegate, and from there to the
 * RecordingDelegate that a test sets on the controller. Reports made on the main thread take
 * effect before the call returns. Those from a worker thread wait until the main run loop is run.
 */
#include "QZCoreUITest.h"

#include "platform/appkit/Button.h"
#include "platform/foundation/RunLoop.h"

#include <atomic>
#include <thread>

namespace {

// An operation of three steps that holds its delegate weakly.
class StepOperation final : public QZProgressableOperation {
public:
    std::string currentActionName() const override { return "Exporting..."; }
    std::int64_t currentStep() const override { return step; }
    std::int64_t numberOfSteps() const override { return 3; }
    // Answers null once the delegate has been freed, so a later report is dropped instead of
    // reaching a dead object.
    std::shared_ptr<QZProgressableOperationDelegate> delegate() const override { return _delegate.lock(); }
    void setDelegate(std::shared_ptr<QZProgressableOperationDelegate> d) override { _delegate = d; }
    void cancel() override { cancelled = true; }

    // Counts the step before reporting it, so a delegate that reads currentStep() in the callback
    // sees the new value: the first call reports step 1 of 3.
    void advance() {
        ++step;
        if (auto d = delegate()) {
            d->progressableOperationDidUpdateProgress(*this);
        }
    }
    // Looks at neither the step nor the cancel flag and keeps no mark of having run, so a test can
    // report the end early or twice.
    void finish() {
        if (auto d = delegate()) {
            d->progressableOperationDidFinish(*this);
        }
    }

    // Atomic because one test advances the operation on a worker thread while the test's own
    // thread also holds it.
    std::atomic<std::int64_t> step{0};
    std::atomic<bool> cancelled{false};

private:
    std::weak_ptr<QZProgressableOperationDelegate> _delegate;
};

struct RecordingDelegate final : QZProgressableOperationDelegate {
    std::vector<std::string> events;
    // Once false it stays false, so a single report off the main thread shows at the end. It
    // starts as true, so it proves something only together with a check that events arrived.
    bool onMainThread = true;
    void progressableOperationDidUpdateProgress(QZProgressableOperation&) override {
        onMainThread = onMainThread && foundation::RunLoop::main().isMainThread();
        events.push_back("update");
    }
    void progressableOperationDidFinish(QZProgressableOperation&) override {
        onMainThread = onMainThread && foundation::RunLoop::main().isMainThread();
        events.push_back("finish");
    }
};

using QZOperationProgressWindowControllerTest = QZCoreUITest;

TEST_F(QZOperationProgressWindowControllerTest, BecomesTheDelegateShowsStepsAndEndsItsSheetAtTheEnd) {
    auto operation = std::make_shared<StepOperation>();
    auto controller = QZOperationProgressWindowController::operationProgressWindowController(operation);
    EXPECT_EQ(operation->delegate(), controller);
    auto delegate = std::make_shared<RecordingDelegate>();
    controller->setDelegate(delegate);

    auto parent = std::make_shared<appkit::Window>();
    parent->makeKeyAndOrderFront();
    controller->beginSheet(*parent);
    EXPECT_EQ(parent->attachedSheet(), &controller->window());
    EXPECT_EQ(controller->statusText(), "Exporting...");

    operation->advance();
    EXPECT_NEAR(controller->progressFraction(), 1.0 / 3, 1e-9);
    operation->finish();
    operation->finish(); // a second end changes nothing
    EXPECT_EQ(parent->attachedSheet(), nullptr);
    EXPECT_TRUE(controller->isFinished());
    EXPECT_EQ(controller->operation(), nullptr) << "the operation is let go at its end";
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"update", "finish"}));
}

TEST_F(QZOperationProgressWindowControllerTest, CancelAsksTheOperationAndWaitsForItsEnd) {
    auto operation = std::make_shared<StepOperation>();
    auto controller = QZOperationProgressWindowController::operationProgressWindowController(operation);
    controller->showWindow();
    controller->cancelButton()->performClick();
    // cancel() sets no more than this flag, so the window can close only through the finish()
    // below.
    EXPECT_TRUE(operation->cancelled);
    EXPECT_TRUE(controller->window().isVisible()) << "the window stays until the operation reports its end";
    operation->finish();
    EXPECT_FALSE(controller->window().isVisible());
}

TEST_F(QZOperationProgressWindowControllerTest, ReportsFromAWorkerThreadReachTheDelegateOnTheMainThread) {
    auto operation = std::make_shared<StepOperation>();
    auto controller = QZOperationProgressWindowController::operationProgressWindowController(operation);
    auto delegate = std::make_shared<RecordingDelegate>();
    controller->setDelegate(delegate);
    std::thread worker([operation] {
        operation->advance();
        operation->advance();
        operation->finish();
    });
    worker.join();
    // After the join the three reports have been made, yet none has been delivered, because the
    // main run loop has not run since.
    EXPECT_TRUE(delegate->events.empty());
    EXPECT_TRUE(foundation::RunLoop::main().runUntil([&] { return controller->isFinished(); }, 5));
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"update", "update", "finish"}));
    EXPECT_TRUE(delegate->onMainThread);
}

} // namespace
