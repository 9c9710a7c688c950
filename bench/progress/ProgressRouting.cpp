// Progress events of one download fed through the progress manager to a
// main-window queue of 100 and of 10,000 downloads: the cost per event at
// both sizes (target: the large queue costs at most twice the small one),
// and one re-sort of 10,000 downloads by progress.
//
// Each size is timed twice: with the engine's own overall progress (which
// the manager reads once per event), and with a constant overall progress,
// which leaves what the
// manager and the queue views do themselves: the uuid lookup, the fan-out to
// the download's observers (the queue controller and the tile) and the
// free-space check's test.
//
//   build/<preset>/bench/progress/progress_routing_bench [events, default 200000]
#include "app/src/ui/main_window/QZCollectionView.h"
#include "app/src/ui/main_window/QZMainWindowQueueManager.h"
#include "app/src/ui/util/progress/QZProgressManager.h"
#include "interfaces/KestroCore.h"

#include "platform/appkit/ScrollView.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A private home, so no real preference or queue is touched.
class PrivateHome {
public:
    PrivateHome() {
        std::string templ = std::filesystem::temp_directory_path().string() + "/kestro-progress-bench-XXXXXX";
        if (!mkdtemp(templ.data())) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        _path = templ;
        for (auto [var, sub] : {std::pair{"HOME", "home"},
                                {"XDG_CONFIG_HOME", "home/.config"},
                                {"XDG_DATA_HOME", "home/.local/share"},
                                {"XDG_CACHE_HOME", "home/.cache"},
                                {"XDG_STATE_HOME", "home/.local/state"},
                                {"TMPDIR", "tmp"}}) {
            std::filesystem::create_directories(_path / sub);
            setenv(var, (_path / sub).c_str(), 1);
        }
        foundation::RunLoop::main().adoptCurrentThreadAsMain();
    }
    ~PrivateHome() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    [[nodiscard]] const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

class BenchDownloader final : public QZDownloader {
public:
    static std::shared_ptr<BenchDownloader> make(const std::string& title, double fraction) {
        auto d = std::shared_ptr<BenchDownloader>(new BenchDownloader());
        d->_setState(State::downloading);
        auto m = d->metadata();
        m.title = title;
        d->setMetadata(m);
        d->_setProgress({"", fraction}, {});
        return d;
    }
    [[nodiscard]] const QZDownloaderClass& downloaderClassInfo() const override {
        static const QZDownloaderClass cls{"QZBenchDownloader", "Bench", false, false, {}, {}, {}};
        return cls;
    }
    void setFraction(double fraction) { _setProgress({"", fraction}, {}); }

protected:
    void _beginTransfer() override {}
    void _cancelTransfer(bool) override {}

private:
    BenchDownloader() : QZDownloader(*foundation::URL::make("https://example.com/media")) {}
};

double seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// One queue of `size` downloads shown by a main-window queue controller.
struct Queue {
    std::shared_ptr<QZDownloadsController> engine;
    std::shared_ptr<QZProgressManager> manager;
    std::shared_ptr<appkit::ScrollView> scrollView;
    std::shared_ptr<QZCollectionView> collectionView;
    std::shared_ptr<QZMainWindowQueueManager> queue;
    std::vector<std::shared_ptr<BenchDownloader>> downloaders;

    Queue(const std::filesystem::path& storage, std::size_t size, bool engineProgress) {
        std::filesystem::create_directories(storage);
        engine = QZDownloadsController::make({storage, 3600});
        QZProgressManager::Environment env;
        env.engine = engine;
        if (!engineProgress) {
            env.overallProgress = [] { return 0.5; };
        }
        env.isApplicationDelegatePublished = [] { return true; };
        env.setDockProgress = [](double) {};
        env.isApplicationActive = [] { return true; };
        env.playSound = [](const std::string&) {};
        env.checkDiskSpace = [](const foundation::URL&, const std::string&, double) { return 0; };
        manager = QZProgressManager::make(env);

        scrollView = std::make_shared<appkit::ScrollView>(appkit::Rect{0, 0, 1000, 700});
        collectionView = std::make_shared<QZCollectionView>(appkit::Rect{0, 0, 1000, 700});
        auto layout = std::make_shared<QZQueueManagerBase::Layout>();
        collectionView->setCollectionViewLayout(layout);
        layout->awakeFromNib();
        scrollView->setDocumentView(collectionView);
        queue = QZQueueManagerBase::create<QZMainWindowQueueManager>(manager);
        queue->collectionView = collectionView;
        queue->awakeFromNib();

        std::mt19937 random(7);
        std::uniform_real_distribution<double> fraction(0.0, 1.0);
        std::vector<std::shared_ptr<QZDownloader>> batch;
        for (std::size_t i = 0; i < size; ++i) {
            auto d = BenchDownloader::make("Download " + std::to_string(i), fraction(random));
            downloaders.push_back(d);
            batch.push_back(d);
        }
        engine->addDownloaders(batch);
        foundation::RunLoop::main().runUntilIdle();
    }
};

// Seconds per progress event of the middle download.
double costPerEvent(Queue& q, std::size_t events) {
    auto& d = q.downloaders[q.downloaders.size() / 2];
    std::shared_ptr<QZDownloader> downloader = d;
    QZDownloader::Progress progress{"", 0.5};
    // Warm up.
    for (std::size_t i = 0; i < events / 10; ++i) {
        q.manager->downloadsControllerDidUpdateProgress(*q.engine, downloader, progress);
    }
    // The best of five runs, so a stray interruption does not count.
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        double start = seconds();
        for (std::size_t i = 0; i < events; ++i) {
            progress.fraction = static_cast<double>(i % 1000) / 1000.0;
            q.manager->downloadsControllerDidUpdateProgress(*q.engine, downloader, progress);
        }
        best = std::min(best, (seconds() - start) / static_cast<double>(events));
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    std::size_t events = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 200000;
    PrivateHome home;
    QZPrefs::automaticallyStartsDownloads = false;
    // Sorted by queue order, so the progress events do not schedule re-sorts.
    QZPreferences::shared()->setInteger(0, QZQueueManagerBase::kQueueSortingKey);

    std::printf("progress events of one download, %zu per run\n", events);
    for (bool engineProgress : {false, true}) {
        double small = 0, large = 0;
        for (std::size_t size : {std::size_t(100), std::size_t(10000)}) {
            double setUp = seconds();
            Queue q(home.path() / ("queue-" + std::to_string(size) + (engineProgress ? "-e" : "")), size,
                    engineProgress);
            setUp = seconds() - setUp;
            std::size_t runEvents = events;
            double cost = costPerEvent(q, runEvents);
            (size == 100 ? small : large) = cost;
            std::printf("  %-34s %6zu downloads: %9.3f us per event (set-up %.2f s)\n",
                        engineProgress ? "with the engine's overall progress" : "manager and queue views",
                        size, cost * 1e6, setUp);
        }
        double ratio = large / small;
        std::printf("  10,000 / 100: %.2fx %s\n", ratio,
                    ratio <= 2.0 ? "PASS (target <= 2x)" : "ABOVE TARGET (target <= 2x)");
    }

    // One re-sort of 10,000 downloads by progress, after every fraction moved.
    Queue q(home.path() / "resort", 10000, false);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> fraction(0.0, 1.0);
    for (auto& d : q.downloaders) {
        d->setFraction(fraction(random));
    }
    foundation::RunLoop::main().runUntilIdle();
    QZPreferences::shared()->setInteger(2, QZQueueManagerBase::kQueueSortingKey);
    double start = seconds();
    auto sorted =
        QZQueueManagerBase::sorted(q.queue->downloaders(), QZQueueManagerBase::QueueSorting::progress,
                                   QZQueueManagerBase::Direction::ascending, *q.engine);
    double sortOnly = seconds() - start;
    q.collectionView->resetUpdateCounts();
    start = seconds();
    q.queue->_queueOrderingDidChange();
    double withReloads = seconds() - start;
    std::printf("one re-sort of 10,000 downloads by progress: %.2f ms (the sort alone %.2f ms), %zu tiles "
                "reloaded in place\n",
                withReloads * 1e3, sortOnly * 1e3, q.collectionView->updateCounts().reloaded);
    return sorted.size() == 10000 ? 0 : 1;
}
