#pragma once
// The two jobs of the history window's export and import, run on a worker of
// the global queue and shown in the kit's progress sheet, which can cancel
// them. Everything they tell the sheet, every alert and every change of what
// the sheet reads (action name, step, number of steps) goes through the main
// queue in order, so the end is always the last thing the sheet hears.
// Progress is reported at every tenth item (0, 10, 20, ...); the import also
// saves the store at those items, so records are written in batches.
//
// The file: an XML document whose root "downloads" holds one "download"
// element per record, as the engine renders it.
#include "app/src/ui/history/QZHistoryWindowController.h"
#include "interfaces/KestroCore/QZCompletedDownloadsController.h"
#include "interfaces/QZCoreUI/QZProgressableOperation.h"

#include "platform/foundation/URL.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZHistoryWindowController::OperationBase : public QZProgressableOperation,
                                                 public std::enable_shared_from_this<OperationBase> {
public:
    static constexpr std::int64_t kProgressInterval = 10;

    explicit OperationBase(foundation::URL url) : _url(std::move(url)) {}

    // QZProgressableOperation (read on the main thread).
    [[nodiscard]] std::string currentActionName() const override { return _currentActionName; }
    [[nodiscard]] std::int64_t currentStep() const override { return _currentStep; }
    [[nodiscard]] std::shared_ptr<QZProgressableOperationDelegate> delegate() const override {
        return _delegate.lock();
    }
    void setDelegate(std::shared_ptr<QZProgressableOperationDelegate> delegate) override {
        _delegate = delegate;
    }
    // Set on the main thread, read by the worker before each item.
    void cancel() override { _isCancelled = true; }
    [[nodiscard]] bool isCancelled() const { return _isCancelled; }
    [[nodiscard]] const foundation::URL& url() const { return _url; }

protected:
    // On the main queue: the step (it only moves forward) and the action
    // name when given, then the progress report.
    void _reportProgress(std::optional<std::int64_t> step,
                         std::optional<std::string> actionName = std::nullopt);
    // On the main queue: `before` (an alert), then the end.
    void _reportEnd(std::function<void()> before = {});
    // Runs `body` on a worker of the global queue, keeping the operation alive.
    void _runInBackground(std::function<void(OperationBase&)> body);

    std::string _currentActionName;
    std::int64_t _currentStep = 0;

private:
    std::atomic<bool> _isCancelled{false};
    std::weak_ptr<QZProgressableOperationDelegate> _delegate;
    foundation::URL _url;
};

class QZHistoryWindowController::ExportOperation final : public OperationBase {
public:
    // Takes every record of the store now (on the main thread), as plain
    // copies: the worker never touches the main thread's records.
    ExportOperation(foundation::URL url, bool includeImages);

    [[nodiscard]] std::int64_t numberOfSteps() const override {
        return static_cast<std::int64_t>(_completedDownloads.size());
    }
    [[nodiscard]] bool includeImages() const { return _includeImages; }
    // Returns at once; the file is written on a worker.
    void exportHistory(); // export()

private:
    void _body();

    // Copies detached from every context; the images are read by the worker.
    std::vector<std::shared_ptr<QZCompletedDownload>> _completedDownloads;
    std::vector<std::optional<std::int64_t>> _objectIDs;
    std::shared_ptr<QZCompletedDownloadsController> _store;
    bool _includeImages;
};

class QZHistoryWindowController::ImportOperation final : public OperationBase {
public:
    // The largest file an import reads.
    static constexpr std::size_t kMaximumFileSize = 256 * 1024 * 1024;

    explicit ImportOperation(foundation::URL url);

    // 0 until the "download" elements are found.
    [[nodiscard]] std::int64_t numberOfSteps() const override { return _numberOfElements; }
    // Returns at once; the file is read and the records stored on a worker.
    void startImport();

private:
    void _body();

    std::shared_ptr<QZCompletedDownloadsController> _store;
    std::int64_t _numberOfElements = 0;
};
