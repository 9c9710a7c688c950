#pragma once
// The engine's one transfer thread: a libcurl multi handle that runs every
// transfer of the queue. A job configures its easy handle, receives libcurl's
// callbacks on the worker thread and is told when its transfer ended; it can
// ask to be run again (a redirect it follows itself, a resume, a restart from
// zero) with a fresh easy handle. Engine-private.
#include <curl/curl.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace foundation {
class DispatchQueue;
}

class QZTransferJob {
public:
    virtual ~QZTransferJob() = default;
    // Worker thread: set the URL, headers and callbacks on a fresh handle.
    // Returning false drops the job (it has already reported why).
    virtual bool configure(CURL* easy) = 0;
    // Worker thread: the transfer on `easy` ended with `result`. Answer true
    // to be configured and run again (after runAgainDelay() seconds).
    virtual bool finished(CURL* easy, CURLcode result) = 0;
    // Worker thread, after finished() answered true: how long to wait before
    // the next run (a back-off between retries). Waits run on the main
    // queue's clock.
    [[nodiscard]] virtual double runAgainDelay() const { return 0; }
    // Worker thread: the worker shuts down while the job still runs.
    virtual void abandoned() = 0;
    // Worker thread, at every turn of the loop while the job runs: a job that
    // paused its transfer may go on. Answers how many milliseconds it wants
    // to wait at most before the next turn; -1 when it does not mind.
    virtual long service(CURL* /*easy*/) { return -1; }

    // Any thread: asks the transfer to end soon; libcurl's next callback
    // aborts it and finished() sees the result.
    void requestCancel() { _cancelRequested.store(true); }
    [[nodiscard]] bool isCancelRequested() const { return _cancelRequested.load(); }

private:
    std::atomic<bool> _cancelRequested{false};
};

class QZTransferWorker final {
public:
    QZTransferWorker();
    // Abandons running jobs and waits for the thread to finish.
    ~QZTransferWorker();

    // Any thread.
    void add(std::shared_ptr<QZTransferJob> job);
    // Wakes the worker so a cancel request is seen at once.
    void wakeUp();
    [[nodiscard]] std::size_t activeCount() const { return _active.load(); }

    QZTransferWorker(const QZTransferWorker&) = delete;
    QZTransferWorker& operator=(const QZTransferWorker&) = delete;

private:
    void run();
    void addLater(double delay, std::shared_ptr<QZTransferJob> job);

    // Lets a delayed run find the worker, or learn that it is gone.
    struct Handle {
        std::mutex mutex;
        QZTransferWorker* worker = nullptr;
    };
    std::shared_ptr<Handle> _handle = std::make_shared<Handle>();
    CURLM* _multi = nullptr;
    std::shared_ptr<foundation::DispatchQueue> _thread;
    std::mutex _mutex;
    std::vector<std::shared_ptr<QZTransferJob>> _incoming;
    std::atomic<bool> _stopping{false};
    std::atomic<std::size_t> _active{0};
};

// libcurl's global set-up, once per process.
void QZEnsureCurlInitialized();
