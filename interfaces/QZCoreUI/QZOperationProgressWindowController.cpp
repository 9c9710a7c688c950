/*
 * Builds the progress window on first use and carries the operation's events to it and on to the
 * outer delegate. An event that arrives off the main thread is queued to it; didUpdateOnMain()
 * then redraws and didFinishOnMain() closes up. Both rest on _finished and _operation: the first
 * end sets the flag and lets the operation go, so later events are ignored.
 */
#include "interfaces/QZCoreUI/QZOperationProgressWindowController.h"

#include "interfaces/QZCore/Localized.h"

#include "platform/appkit/Button.h"
#include "platform/appkit/ProgressIndicator.h"
#include "platform/appkit/TextField.h"
#include "platform/foundation/RunLoop.h"

std::shared_ptr<QZOperationProgressWindowController>
QZOperationProgressWindowController::operationProgressWindowController(
    std::shared_ptr<QZProgressableOperation> operation) {
    auto controller = std::make_shared<QZOperationProgressWindowController>(operation);
    if (operation) {
        // Done here and not in the constructor, because no shared pointer to the controller exists
        // until make_shared returns. A controller constructed directly gets no events until
        // someone sets it as the delegate.
        operation->setDelegate(controller);
    }
    return controller;
}

QZOperationProgressWindowController::QZOperationProgressWindowController(
    std::shared_ptr<QZProgressableOperation> operation)
    : _operation(std::move(operation)) {}

QZOperationProgressWindowController::~QZOperationProgressWindowController() = default;

appkit::Panel& QZOperationProgressWindowController::window() {
    if (!_window) {
        _window = std::make_shared<appkit::Panel>(appkit::Rect{0, 0, 400, 110}, appkit::WindowStyle::titled);
        auto content = std::make_shared<appkit::View>(appkit::Rect{0, 0, 400, 110});
        _label = appkit::TextField::labelWithString({});
        _label->setFrame({20, 74, 360, 18});
        _bar = std::make_shared<appkit::ProgressIndicator>(appkit::Rect{20, 50, 360, 16});
        _bar->setIndeterminate(false);
        _bar->setMinValue(0);
        _bar->setMaxValue(1);
        _cancelButton = appkit::Button::make(Localized("Cancel"));
        _cancelButton->setFrame({290, 12, 90, 28});
        _cancelButton->setKeyEquivalent("\x1b");
        // The controller owns the button, so a strong capture in its action would keep both alive
        // for ever.
        std::weak_ptr<QZOperationProgressWindowController> weak = shared_from_this();
        _cancelButton->setAction("cancel:", [weak](appkit::Control&) {
            if (auto self = weak.lock()) {
                self->cancel();
            }
        });
        content->addSubview(_label);
        content->addSubview(_bar);
        content->addSubview(_cancelButton);
        _window->setContentView(content);
        // Earlier events found no window and drew nothing, so the new controls catch up here.
        refresh();
    }
    return *_window;
}

void QZOperationProgressWindowController::showWindow() {
    window().makeKeyAndOrderFront();
}

void QZOperationProgressWindowController::beginSheet(appkit::Window& parent) {
    // Called for its effect: _window is null until this has built it.
    window();
    parent.beginSheet(_window);
}

void QZOperationProgressWindowController::cancel() {
    if (_operation && !_finished) {
        _cancelButton->setEnabled(false);
        _operation->cancel();
    }
}

std::string QZOperationProgressWindowController::statusText() const {
    return _operation ? _operation->currentActionName() : std::string();
}

// Step 3 of 4 gives 0.75, and step 5 of 4 is cut to 1. With no steps known the answer is 0, which
// also avoids dividing by zero. After the end it is 1 whatever step was reached.
double QZOperationProgressWindowController::progressFraction() const {
    if (_finished) {
        return 1;
    }
    if (!_operation || _operation->numberOfSteps() <= 0) {
        return 0;
    }
    double fraction = double(_operation->currentStep()) / double(_operation->numberOfSteps());
    return fraction < 0 ? 0 : (fraction > 1 ? 1 : fraction);
}

void QZOperationProgressWindowController::refresh() {
    if (!_window) {
        return;
    }
    _label->setStringValue(statusText());
    _bar->setDoubleValue(progressFraction());
}

void QZOperationProgressWindowController::progressableOperationDidUpdateProgress(QZProgressableOperation&) {
    if (foundation::RunLoop::main().isMainThread()) {
        didUpdateOnMain();
        return;
    }
    // Held weakly, so an update still queued when the controller goes away is dropped.
    foundation::DispatchQueue::main().async([weak = weak_from_this()] {
        if (auto self = weak.lock()) {
            self->didUpdateOnMain();
        }
    });
}

void QZOperationProgressWindowController::progressableOperationDidFinish(QZProgressableOperation&) {
    if (foundation::RunLoop::main().isMainThread()) {
        didFinishOnMain();
        return;
    }
    // Held strongly: an operation that drops its delegate after this call
    // must not take the sheet's end with it.
    foundation::DispatchQueue::main().async([self = shared_from_this()] { self->didFinishOnMain(); });
}

void QZOperationProgressWindowController::didUpdateOnMain() {
    if (_finished || !_operation) {
        return;
    }
    refresh();
    if (auto d = delegate()) {
        d->progressableOperationDidUpdateProgress(*_operation);
    }
}

void QZOperationProgressWindowController::didFinishOnMain() {
    if (_finished || !_operation) {
        return;
    }
    _finished = true;
    // Ending the sheet or telling the delegate may drop the last outside reference; this one keeps
    // the members valid until the method returns.
    auto keep = shared_from_this();
    // Must come before the operation is moved out, since statusText() is empty without it. The
    // flag set above already fills the bar.
    refresh();
    // From here operation() answers null, while the local keeps the object alive for the delegate
    // call below.
    auto operation = std::move(_operation);
    _operation.reset();
    if (_window) {
        if (auto* parent = _window->sheetParent()) {
            parent->endSheet(*_window);
        } else if (_window->isVisible()) {
            _window->close();
        }
    }
    if (auto d = delegate()) {
        d->progressableOperationDidFinish(*operation);
    }
}
