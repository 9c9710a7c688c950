#pragma once
// The progress sheet over a QZProgressableOperation: the operation's action
// name, a bar of its steps and a Cancel button. The controller becomes the
// operation's delegate; it refreshes itself on every step, closes its window
// (or ends its sheet) when the operation reports its end, and passes both
// events on to its own delegate (held weakly), always on the main thread. It
// keeps the operation until the end is reported.
//
//   _progress = QZOperationProgressWindowController::operationProgressWindowController(operation);
//   _progress->beginSheet(historyWindow);  // or showWindow()
#include "interfaces/QZCoreUI/QZProgressableOperation.h"

#include "platform/appkit/Panel.h"

#include <memory>
#include <string>

namespace appkit {
class Button;
class ProgressIndicator;
class TextField;
} // namespace appkit

class QZOperationProgressWindowController final
    : public QZProgressableOperationDelegate,
      public std::enable_shared_from_this<QZOperationProgressWindowController> {
public:
    // operationProgressWindowController(with:)
    [[nodiscard]] static std::shared_ptr<QZOperationProgressWindowController>
    operationProgressWindowController(std::shared_ptr<QZProgressableOperation> operation);
    explicit QZOperationProgressWindowController(std::shared_ptr<QZProgressableOperation> operation);
    ~QZOperationProgressWindowController() override;

    [[nodiscard]] std::shared_ptr<QZProgressableOperationDelegate> delegate() const {
        return _delegate.lock();
    }
    void setDelegate(std::weak_ptr<QZProgressableOperationDelegate> delegate) {
        _delegate = std::move(delegate);
    }
    // Null once the operation has ended.
    [[nodiscard]] const std::shared_ptr<QZProgressableOperation>& operation() const { return _operation; }
    [[nodiscard]] bool isFinished() const { return _finished; }

    appkit::Panel& window();
    void centerWindow() { window().center(); }
    void showWindow();
    // Hangs the progress window from `parent` as a sheet.
    void beginSheet(appkit::Window& parent);
    // The Cancel button: asks the operation to cancel; it still reports its end.
    void cancel();

    // What the sheet shows now.
    [[nodiscard]] std::string statusText() const;
    [[nodiscard]] double progressFraction() const;
    [[nodiscard]] const std::shared_ptr<appkit::Button>& cancelButton() const { return _cancelButton; }

    // QZProgressableOperationDelegate.
    void progressableOperationDidUpdateProgress(QZProgressableOperation& operation) override;
    void progressableOperationDidFinish(QZProgressableOperation& operation) override;

private:
    void refresh();
    void didUpdateOnMain();
    void didFinishOnMain();

    std::shared_ptr<QZProgressableOperation> _operation;
    std::weak_ptr<QZProgressableOperationDelegate> _delegate;
    bool _finished = false;
    std::shared_ptr<appkit::Panel> _window;
    std::shared_ptr<appkit::TextField> _label;
    std::shared_ptr<appkit::ProgressIndicator> _bar;
    std::shared_ptr<appkit::Button> _cancelButton;
};
