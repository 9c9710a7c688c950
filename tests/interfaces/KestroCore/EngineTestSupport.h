/*
 * Gives each engine test its own download controller, a loopback HTTP server and two temporary
 * folders, and keeps a log of what the controller reports. The delegate methods funnel into one
 * recording function, which appends an event and updates two running figures, so a test can check
 * order, counts and concurrency afterwards. The fixture sets the shared download folder preference
 * before it builds the controller. Tests add downloads, run the main run loop until a condition
 * holds, drain what is still queued and then read the recorded events.
 */
#pragma once
// A queue of its own for each test, over a private download folder and
// storage folder, with a delegate that records every callback (and whether
// it came on the main thread).
#include "interfaces/KestroCore.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/LoopbackHTTPServer.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace enginetest {

// One recorded callback. Only state events carry a meaningful stateValue, and the others keep the
// default of preparing. The failed list is filled only for didProcess, and the two events about
// link processing have an empty uuid because they concern the controller and not one download.
struct Event {
    enum Kind { begin, finish, metadata, progress, state, add, remove, willProcess, didProcess };
    Kind kind;
    std::string uuid;
    QZDownloader::State stateValue = QZDownloader::State::preparing;
    std::vector<QZProcessedURL> failed;

    Event(Kind kind, std::string uuid, QZDownloader::State state = QZDownloader::State::preparing)
        : kind(kind), uuid(std::move(uuid)), stateValue(state) {}
};

class RecordingDelegate final : public QZDownloadsControllerDelegate {
public:
    std::vector<Event> events;
    int offMainThread = 0;
    std::size_t maxInProgress = 0;

    // Counts the downloads in the downloading state at the moment of each callback. maxInProgress
    // is therefore the highest count seen at any callback and not a continuous measurement:
    // callbacks that see 1, 2 and 1 running leave it at 2.
    void record(QZDownloadsController& c, Event e) {
        if (!foundation::RunLoop::main().isMainThread()) {
            ++offMainThread;
        }
        std::size_t running = 0;
        for (const auto& d : c.downloaders()) {
            running += d->state() == QZDownloader::State::downloading ? 1 : 0;
        }
        maxInProgress = std::max(maxInProgress, running);
        events.push_back(std::move(e));
    }
    void downloadsControllerDownloaderDidBegin(QZDownloadsController& c,
                                               const std::shared_ptr<QZDownloader>& d) override {
        record(c, {Event::begin, d->uuid()});
    }
    void downloadsControllerDownloaderDidFinish(QZDownloadsController& c,
                                                const std::shared_ptr<QZDownloader>& d) override {
        record(c, {Event::finish, d->uuid()});
    }
    void downloadsControllerDidUpdateMetadata(QZDownloadsController& c,
                                              const std::shared_ptr<QZDownloader>& d,
                                              const QZDownloader::Metadata&) override {
        record(c, {Event::metadata, d->uuid()});
    }
    void downloadsControllerDidUpdateProgress(QZDownloadsController& c,
                                              const std::shared_ptr<QZDownloader>& d,
                                              const QZDownloader::Progress&) override {
        record(c, {Event::progress, d->uuid()});
    }
    void downloadsControllerDidUpdateState(QZDownloadsController& c, const std::shared_ptr<QZDownloader>& d,
                                           QZDownloader::State s) override {
        record(c, {Event::state, d->uuid(), s});
    }
    void downloadsControllerDidAddDownloader(QZDownloadsController& c,
                                             const std::shared_ptr<QZDownloader>& d) override {
        record(c, {Event::add, d->uuid()});
    }
    void downloadsControllerDidRemoveDownloader(QZDownloadsController& c,
                                                const std::shared_ptr<QZDownloader>& d) override {
        record(c, {Event::remove, d->uuid()});
    }
    void downloadsControllerWillStartProcessingLinks(QZDownloadsController& c) override {
        record(c, {Event::willProcess, {}});
    }
    void downloadsControllerDidEndProcessingLinks(QZDownloadsController& c,
                                                  const std::vector<QZProcessedURL>& failed) override {
        Event e{Event::didProcess, {}};
        e.failed = failed;
        record(c, e);
    }

    // Gives the states reported for one download in the order they arrived, with repeats kept, so
    // a test can compare the whole sequence.
    [[nodiscard]] std::vector<QZDownloader::State> states(const std::string& uuid) const {
        std::vector<QZDownloader::State> out;
        for (const auto& e : events) {
            if (e.kind == Event::state && e.uuid == uuid) {
                out.push_back(e.stateValue);
            }
        }
        return out;
    }
    // An empty uuid matches every event of the kind, so count(Event::finish) covers all downloads,
    // while passing a uuid narrows it to one.
    [[nodiscard]] std::size_t count(Event::Kind kind, const std::string& uuid = {}) const {
        return static_cast<std::size_t>(std::count_if(events.begin(), events.end(), [&](const Event& e) {
            return e.kind == kind && (uuid.empty() || e.uuid == uuid);
        }));
    }
    // Searches from the newest event backwards and returns null if the kind was never recorded.
    // The pointer refers into the events vector, so a later callback may invalidate it; read it
    // before running the loop again.
    [[nodiscard]] const Event* last(Event::Kind kind) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if (it->kind == kind) {
                return &*it;
            }
        }
        return nullptr;
    }
};

// The same length and seed give the same bytes on every run, so a served body can be compared with
// the downloaded file. Keeping the low eight bits of each number yields arbitrary binary content,
// zero bytes included.
inline std::string randomBytes(std::size_t n, unsigned seed = 7) {
    std::mt19937 generator(seed);
    std::string s(n, '\0');
    for (auto& c : s) {
        c = static_cast<char>(generator() & 0xFF);
    }
    return s;
}

// Lists hidden files and subfolders too, which lets a test notice leftover partial files. A folder
// that cannot be opened gives an empty list because of the error code overload. The names are
// sorted since directory iteration has no defined order.
inline std::vector<std::string> entries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        downloads = std::make_unique<testsupport::TemporaryFolder>("downloads");
        storage = std::make_unique<testsupport::TemporaryFolder>("storage");
        // This preference is static and shared by the whole process, so each test points it at its
        // own folder before a controller exists that could read it.
        QZPrefs::downloadFolderURL = foundation::URL::fileURL(downloads->path(), true);
        makeController();
    }
    void TearDown() override {
        // The fixture lets go of its controller before the server stops. The temporary folders are
        // members and outlive both steps, going away only when the fixture is destroyed.
        controller.reset();
        server.stop();
    }

    // Calling this again in a test builds a fresh controller over the same storage folder, as
    // after a restart. The delegate is replaced as well, so its events and counters start from
    // nothing.
    void makeController() {
        controller = QZDownloadsController::make({storage->path(), 2.0});
        delegate = std::make_shared<RecordingDelegate>();
        controller->setDelegate(delegate);
    }

    // The result is dereferenced unchecked, so the text must be a valid URL.
    static foundation::URL url(const std::string& text) { return *foundation::URL::make(text); }

    std::shared_ptr<HTTPDirectDownloader> addDirect(const std::string& link) {
        auto d = HTTPDirectDownloader::make(url(link));
        controller->addDownloaders({d});
        return d;
    }

    // Runs the main run loop while waiting instead of sleeping, because callbacks posted to the
    // main queue could not arrive if this thread were blocked.
    bool waitFor(const std::function<bool()>& condition, double seconds = 30) {
        return foundation::RunLoop::main().runUntil(condition, seconds);
    }
    // Only the finished state ends the wait early; a download that stops in another state uses up
    // the whole timeout. It looks at the downloader and not at the recorded events, so call
    // drain() before checking that the finish callback arrived.
    bool waitUntilFinished(const std::shared_ptr<QZDownloader>& d, double seconds = 30) {
        return waitFor([&] { return d->state() == QZDownloader::State::finished; }, seconds);
    }
    // The delegate's calls are posted to the main queue; this lets them all in.
    void drain() { foundation::RunLoop::main().runUntilIdle(); }

    std::filesystem::path downloadsPath() const { return downloads->path(); }

    testsupport::LoopbackHTTPServer server;
    std::unique_ptr<testsupport::TemporaryFolder> downloads;
    std::unique_ptr<testsupport::TemporaryFolder> storage;
    std::shared_ptr<QZDownloadsController> controller;
    std::shared_ptr<RecordingDelegate> delegate;
};

} // namespace enginetest
