#pragma once
// A long job that a progress sheet can show and cancel. The operation tells
// its delegate after each step and once when it ends (finished or
// cancelled); it may do so from any thread. Whether it holds its delegate
// strongly or weakly is the operation's choice.
#include <cstdint>
#include <memory>
#include <string>

class QZProgressableOperation;

class QZProgressableOperationDelegate {
public:
    virtual ~QZProgressableOperationDelegate() = default;
    virtual void progressableOperationDidUpdateProgress(QZProgressableOperation& /*operation*/) {}
    virtual void progressableOperationDidFinish(QZProgressableOperation& /*operation*/) {}
};

class QZProgressableOperation {
public:
    virtual ~QZProgressableOperation() = default;
    // What the operation is doing now ("Exporting...").
    [[nodiscard]] virtual std::string currentActionName() const = 0;
    [[nodiscard]] virtual std::int64_t currentStep() const = 0;
    [[nodiscard]] virtual std::int64_t numberOfSteps() const = 0;
    [[nodiscard]] virtual std::shared_ptr<QZProgressableOperationDelegate> delegate() const = 0;
    virtual void setDelegate(std::shared_ptr<QZProgressableOperationDelegate> delegate) = 0;
    virtual void cancel() = 0;
};
