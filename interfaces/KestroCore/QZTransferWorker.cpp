/*
 * Runs the queue's transfers in one loop on a serial dispatch queue. add() puts a job in the
 * incoming list under the mutex and wakes the loop, which takes the list, gives each job an easy
 * handle, drives libcurl and reports each ended transfer to its job. A job that wants another run
 * starts again at once or, after a delay, comes back through the main queue and add(). The easy
 * handles and the map of running jobs belong to the loop alone, so they need no lock.
 */
#include "interfaces/KestroCore/QZTransferWorker.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <map>
#include <mutex>

void QZEnsureCurlInitialized() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QZTransferWorker::QZTransferWorker() {
    QZEnsureCurlInitialized();
    _multi = curl_multi_init();
    // Transfers to one host share connections; the queue's own limit decides
    // how many run, so libcurl is not asked to hold any back.
    curl_multi_setopt(_multi, CURLMOPT_MAX_HOST_CONNECTIONS, 0L);
    _thread = foundation::DispatchQueue::makeSerial("com.brackwell.KestroCore.transfers");
    _handle->worker = this;
    _thread->async([this] { run(); });
}

QZTransferWorker::~QZTransferWorker() {
    {
        std::lock_guard lock(_handle->mutex);
        // From here on a delayed run finds no worker and abandons its job; taking the mutex also
        // waits for a delayed add() in progress.
        _handle->worker = nullptr;
    }
    // Set before the wake-up, so the loop sees it as soon as it wakes.
    _stopping.store(true);
    curl_multi_wakeup(_multi);
    // The loop is the queue's only long item: once this no-op runs, it ended.
    _thread->sync([] {});
    curl_multi_cleanup(_multi);
}

void QZTransferWorker::add(std::shared_ptr<QZTransferJob> job) {
    {
        std::lock_guard lock(_mutex);
        _incoming.push_back(std::move(job));
    }
    curl_multi_wakeup(_multi);
}

void QZTransferWorker::addLater(double delay, std::shared_ptr<QZTransferJob> job) {
    // The block holds the shared handle, not this, since the worker may be gone when the delay
    // ends.
    foundation::DispatchQueue::main().after(delay, [handle = _handle, job = std::move(job)] {
        std::lock_guard lock(handle->mutex);
        if (handle->worker) {
            handle->worker->add(job);
        } else {
            job->abandoned();
        }
    });
}

void QZTransferWorker::wakeUp() {
    curl_multi_wakeup(_multi);
}

void QZTransferWorker::run() {
    std::map<CURL*, std::shared_ptr<QZTransferJob>> running;

    auto startJob = [&](const std::shared_ptr<QZTransferJob>& job) {
        if (job->isCancelRequested()) {
            // Cancelled while it waited for its turn: it ends without a request.
            job->finished(nullptr, CURLE_ABORTED_BY_CALLBACK);
            return;
        }
        CURL* easy = curl_easy_init();
        if (!easy) {
            job->finished(nullptr, CURLE_OUT_OF_MEMORY);
            return;
        }
        if (!job->configure(easy)) {
            curl_easy_cleanup(easy);
            return;
        }
        running[easy] = job;
        curl_multi_add_handle(_multi, easy);
    };

    while (!_stopping.load()) {
        std::vector<std::shared_ptr<QZTransferJob>> incoming;
        {
            std::lock_guard lock(_mutex);
            // Swapped out so that jobs are configured without the lock and add() need not wait for
            // them.
            incoming.swap(_incoming);
        }
        for (const auto& job : incoming) {
            startJob(job);
        }
        _active.store(running.size());

        int stillRunning = 0;
        curl_multi_perform(_multi, &stillRunning);

        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(_multi, &queued)) {
            if (msg->msg != CURLMSG_DONE) {
                continue;
            }
            // Copied first, because msg is no longer valid once the handle is removed.
            CURL* easy = msg->easy_handle;
            const CURLcode result = msg->data.result;
            curl_multi_remove_handle(_multi, easy);
            auto it = running.find(easy);
            std::shared_ptr<QZTransferJob> job;
            if (it != running.end()) {
                job = it->second;
                running.erase(it);
            }
            // The handle is still open here so the job can query it; a rerun gets a new one.
            const bool again = job && job->finished(easy, result);
            curl_easy_cleanup(easy);
            if (again) {
                if (const double delay = job->runAgainDelay(); delay > 0) {
                    addLater(delay, job);
                } else {
                    startJob(job);
                }
            }
        }
        _active.store(running.size());

        // Wakes for socket activity, for add()/wakeUp(), and at least once a
        // second so progress callbacks (and with them cancel requests) run;
        // sooner when a job paused for a while asks for it.
        long timeout = running.empty() ? 1000 : 200;
        for (auto& [easy, job] : running) {
            if (const long wish = job->service(easy); wish >= 0) {
                timeout = std::min(timeout, wish);
            }
        }
        // A wake-up sent before this call is remembered by libcurl and ends the wait at once, so a
        // job added since the swap is not left waiting.
        curl_multi_poll(_multi, nullptr, 0, static_cast<int>(timeout), nullptr);
    }

    for (auto& [easy, job] : running) {
        curl_multi_remove_handle(_multi, easy);
        job->abandoned();
        curl_easy_cleanup(easy);
    }
    running.clear();
    // Jobs added after the last swap never got a handle but must still hear of the end.
    std::vector<std::shared_ptr<QZTransferJob>> incoming;
    {
        std::lock_guard lock(_mutex);
        incoming.swap(_incoming);
    }
    for (const auto& job : incoming) {
        job->abandoned();
    }
    _active.store(0);
}
