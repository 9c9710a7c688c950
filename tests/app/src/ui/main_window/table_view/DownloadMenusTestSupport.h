/*
 * Supplies a scriptable downloader and the fixture around it. The usual path is `make` or `add`
 * for a downloader that waits to start, then `show` for a tile in the window, after which a test
 * calls the menus on `tile`. Reactions are posted to the main run loop, so `add` and `show` drain
 * it before they return and `drain` is there for work posted later. The seams are static and
 * shared by the whole process, which is why they are reset both before and after a test.
 */
#pragma once
// What the tests of a tile's menus share: a downloader whose members the test
// sets (its kind of link, whether it writes a file, its subtitle tracks), a
// queue of its own with a progress manager over it, one tile inside a window,
// and every seam of the menus pointed at them.
#include "app/src/ui/main_window/table_view/QZDownloadCollectionViewItem.h"
#include "app/src/ui/main_window/table_view/QZDownloadContextMenu.h"
#include "app/src/ui/main_window/table_view/QZDownloadConverter.h"
#include "app/src/ui/main_window/table_view/QZDownloadDestinationPopUpButtonCell.h"
#include "app/src/ui/main_window/table_view/QZDownloadTileServices.h"
#include "app/src/ui/quick_look/QZQuickLookWindowController.h"
#include "app/src/ui/util/progress/QZProgressManager.h"
#include "interfaces/KestroCore.h"
#include "interfaces/QZCoreUI/QZSystemNotificationCenter.h"

#include "platform/accessibility/Accessibility.h"
#include "platform/appkit/Application.h"
#include "platform/appkit/Menu.h"
#include "platform/appkit/MenuItem.h"
#include "platform/appkit/Pasteboard.h"
#include "platform/appkit/RecordingWorkspaceBackend.h"
#include "platform/appkit/ScriptedPresenter.h"
#include "platform/appkit/Window.h"
#include "platform/appkit/Workspace.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace menutest {

// Transfers and subtitle saving are only recorded here. State, file and quality changes go through
// the base class's own underscore methods, not through fields of this class, so whatever the base
// does on such a change still happens.
class Downloader final : public QZDownloader {
public:
    // The setters return the same object, so they can be chained, as in
    // Options{}.plainFile().noFileOfItsOwn(). `make` takes its argument by value, so a chain on a
    // temporary is fine.
    struct Options {
        std::string url = "https://media.example.com/video.webm";
        // The engine's plain-file kind of link.
        bool directFile = false;
        bool producesFile = true;
        std::vector<std::shared_ptr<QZSubtitleQuality>> subtitles;

        Options& link(std::string u) {
            url = std::move(u);
            return *this;
        }
        Options& plainFile() {
            directFile = true;
            return *this;
        }
        Options& noFileOfItsOwn() {
            producesFile = false;
            return *this;
        }
        Options& tracks(std::vector<std::shared_ptr<QZSubtitleQuality>> t) {
            subtitles = std::move(t);
            return *this;
        }
    };

    static std::shared_ptr<Downloader> make(Options options) {
        QZDownloadQualities qualities;
        // Only subtitles are filled in. Video qualities stay empty until a test calls setQualities
        // or selectQuality, and that is the state in which the quality pop-up still loads.
        qualities.subtitleQualities = options.subtitles;
        // The constructor is private, so std::make_shared could not call it; `new` inside a member
        // can.
        auto d = std::shared_ptr<Downloader>(new Downloader(options, qualities));
        // Waiting, so a queue it joins does not prepare it in the background.
        d->_setState(State::waitingToStart);
        return d;
    }
    static std::shared_ptr<Downloader> make() { return make(Options{}); }

    // Returned by reference, so both descriptions are statics shared by all instances. The
    // plain-file one differs in its class name, its empty site name and its first flag.
    [[nodiscard]] const QZDownloaderClass& downloaderClassInfo() const override {
        static const QZDownloaderClass site{"QZMenuTestDownloader", "Example Site", false, false, {}, {}, {}};
        static const QZDownloaderClass file{"QZMenuTestFileDownloader", "", true, false, {}, {}, {}};
        return _directFile ? file : site;
    }
    [[nodiscard]] bool producesFile() const override { return _producesFile; }

    void setState(State state) { _setState(state); }
    void fail(QZError::ErrorType code, const std::string& text = "it broke") { _finish(QZError(code, text)); }
    void succeed(std::optional<std::string> path = std::nullopt) {
        if (path) {
            // The file is set before the finish is reported, so whoever reacts to the finish
            // already finds it. Without a path, a file set earlier through setFile stays as it is.
            _setFileURL(foundation::URL::fileURL(*path));
        }
        _finish(std::nullopt);
    }
    void setFile(const std::string& path) { _setFileURL(foundation::URL::fileURL(path)); }
    // `selected` should be the very object that is in the list. The menus compare qualities by
    // identity, so an equal copy would leave no item checked.
    void setQualities(std::vector<std::shared_ptr<QZVideoQuality>> qualities,
                      std::shared_ptr<QZVideoQuality> selected) {
        _setQualities(std::move(qualities), std::move(selected));
    }
    // A selected quality of a media format, live or not.
    std::shared_ptr<QZVideoQuality> selectQuality(bool live = false, int width = 1280, int height = 720) {
        auto q = std::make_shared<QZVideoQuality>();
        q->format = QZVideoQuality::Format::mp4;
        q->width = width;
        q->height = height;
        q->isLiveStream = live;
        q->url = foundation::URL::make("https://media.example.com/stream.mp4");
        _setQualities({q}, q);
        return q;
    }
    // Metadata is copied, changed in one field and stored back whole, so a preview image set
    // earlier survives a new title, and the other way round.
    void setTitle(std::optional<std::string> title) {
        auto m = metadata();
        m.title = std::move(title);
        setMetadata(m);
    }
    void setPreviewImage(std::string bytes) {
        auto m = metadata();
        m.previewImage = foundation::Data(bytes.begin(), bytes.end());
        setMetadata(m);
    }

    // Can run on several threads at once. `preparing` counts the calls now inside, held ones
    // included, and `maxConcurrentPrepares` keeps the highest number noted.
    bool prepare(std::shared_ptr<QZVideoQuality> previousSelection) override {
        const int running = ++preparing;
        maxConcurrentPrepares = std::max(maxConcurrentPrepares.load(), running);
        {
            std::unique_lock lock(gateMutex);
            // Noted before the wait, so preparationsStarted also counts preparations that are
            // still held.
            prepareThreads.push_back(std::this_thread::get_id());
            // Held preparations wait for the test (at most ten seconds).
            gate.wait_for(lock, std::chrono::seconds(10), [this] { return !holdPreparation; });
        }
        // Runs outside the lock, so preparations can overlap here and the test can still hold,
        // release or count them meanwhile.
        const bool result = QZDownloader::prepare(std::move(previousSelection));
        // Lowered before `prepares` is raised: a test that has seen `prepares` reach 3 knows that
        // those three no longer count as running.
        --preparing;
        ++prepares;
        return result;
    }
    // Preparations wait until released.
    void holdPreparations() {
        std::lock_guard lock(gateMutex);
        holdPreparation = true;
    }
    void releasePreparations() {
        {
            std::lock_guard lock(gateMutex);
            // Changed under the mutex, so a preparation between testing the flag and going to
            // sleep cannot miss the notification that follows. All held preparations wake, not
            // just one.
            holdPreparation = false;
        }
        gate.notify_all();
    }
    [[nodiscard]] std::size_t preparationsStarted() {
        std::lock_guard lock(gateMutex);
        return prepareThreads.size();
    }

    foundation::URL downloadSubtitlesToFile(const foundation::URL& file) override {
        // Recorded before the error is thrown, so a test can see the destination of a failed
        // attempt too. On success the same URL comes back and nothing is written to disk.
        savedSelectedSubtitlesTo.push_back(file);
        if (subtitlesError) {
            throw *subtitlesError;
        }
        return file;
    }
    void downloadSubtitlesWithUIFeedback(const std::shared_ptr<QZSubtitleQuality>& quality,
                                         const foundation::URL& file) override {
        savedTracks.emplace_back(quality, file);
    }

    // Atomic because preparations change them from whatever thread they run on, while the test
    // reads them from its own.
    std::atomic<int> prepares{0};
    std::atomic<int> preparing{0};
    std::atomic<int> maxConcurrentPrepares{0};
    // Guards `holdPreparation` and `prepareThreads`; the methods here touch both only while
    // holding it.
    std::mutex gateMutex;
    std::condition_variable gate;
    bool holdPreparation = false;
    std::vector<std::thread::id> prepareThreads;
    int transfersBegun = 0;
    int transfersCancelled = 0;
    std::optional<foundation::Error> subtitlesError;
    std::vector<foundation::URL> savedSelectedSubtitlesTo;
    std::vector<std::pair<std::shared_ptr<QZSubtitleQuality>, foundation::URL>> savedTracks;

protected:
    void _beginTransfer() override {
        ++transfersBegun;
        // No data moves, so the downloader stays in this state until the test calls setState,
        // succeed or fail.
        _setState(State::downloading);
    }
    void _cancelTransfer(bool) override { ++transfersCancelled; }

private:
    // options.url has to parse, because the result of URL::make is dereferenced without a check.
    Downloader(const Options& options, const QZDownloadQualities& qualities)
        : QZDownloader(*foundation::URL::make(options.url), qualities), _directFile(options.directFile),
          _producesFile(options.producesFile) {}
    bool _directFile;
    bool _producesFile;
};

// A subtitle track.
inline std::shared_ptr<QZSubtitleQuality> track(std::optional<std::string> title, int priority = 0,
                                                QZSubtitleFormat::Kind kind = QZSubtitleFormat::Kind::srt) {
    auto t = std::make_shared<QZSubtitleQuality>();
    t->title = std::move(title);
    t->sortPriority = priority;
    t->format.kind = kind;
    return t;
}

// A menu as a list of titles: "-" for a separator, "(alt) " before an alternate.
inline std::vector<std::string> describe(const appkit::Menu& menu) {
    std::vector<std::string> titles;
    for (const auto& item : menu.items()) {
        if (item->isSeparatorItem()) {
            titles.emplace_back("-");
        } else {
            titles.push_back((item->isAlternate() ? "(alt) " : "") + item->title());
        }
    }
    return titles;
}

class MenuTest : public testing::Test {
public:
    void SetUp() override {
        appkit::Application::resetSharedForTesting();
        presenter = appkit::ScriptedPresenter::install();
        workspace = appkit::RecordingWorkspaceBackend::install();
        appkit::Pasteboard::resetAllForTesting();
        accessibility::Accessibility::resetForTesting();
        announcements = accessibility::RecordingAnnouncementBackend::install();
        QZSystemNotificationCenter::resetSharedForTesting();
        QZDownloadTileServices::resetForTesting();
        QZDownloadContextMenu::resetForTesting();
        QZDownloadConverter::resetForTesting();
        QZQuickLookWindowController::resetForTesting();
        QZDownloadDestinationPopUpButtonCell::resetForTesting();
        QZProgressManager::noteApplicationDelegatePublished(false);
        QZPrefs::automaticallyStartsDownloads = false;
        // The process information is shared by all tests, so the real version is kept here and put
        // back in TearDown.
        savedVersion = foundation::ProcessInfo::processInfo().operatingSystemVersion;
        setSystemVersion(15);

        storage = std::make_unique<testsupport::TemporaryFolder>("menus");
        engine = QZDownloadsController::make({storage->path() / "queue", 3600});
        // These closures keep the manager away from the Dock, the speakers and the real disk, and
        // report the application as inactive.
        QZProgressManager::Environment env;
        env.engine = engine;
        env.isApplicationDelegatePublished = [] { return false; };
        env.setDockProgress = [](double) {};
        env.isApplicationActive = [] { return false; };
        env.playSound = [](const std::string&) {};
        env.checkDiskSpace = [](const foundation::URL&, const std::string&, double) { return 0; };
        manager = QZProgressManager::make(env);
        // The shared manager is the same object that `show` hands to the tile, so code that uses
        // either one sees the same queue.
        QZProgressManager::setSharedForTesting(manager);

        // The closures below capture this pointer by value, not the fixture. They share ownership
        // of the engine, so TearDown resets the seams before it lets go of the engine.
        auto queue = engine;
        QZDownloadContextMenu::queue = [queue] { return queue; };
        QZQuickLookWindowController::queue = [queue] { return queue->downloaders(); };
        QZDownloadDestinationPopUpButtonCell::queue = [queue] { return queue; };

        window = std::make_shared<appkit::Window>(appkit::Rect{0, 0, 400, 300});
        window->setTitle("Queue");
    }

    void TearDown() override {
        QZQuickLookWindowController::resetForTesting();
        tile.reset();
        window.reset();
        // Runs whatever dropping the tile and the window has left on the run loop while the
        // manager and the engine still exist.
        drain();
        QZProgressManager::setSharedForTesting(nullptr);
        QZDownloadTileServices::resetForTesting();
        QZDownloadContextMenu::resetForTesting();
        QZDownloadConverter::resetForTesting();
        QZDownloadDestinationPopUpButtonCell::resetForTesting();
        manager.reset();
        engine.reset();
        foundation::ProcessInfo::processInfo().operatingSystemVersion = savedVersion;
        appkit::Application::resetSharedForTesting();
    }

    // A downloader in the queue with every report let in.
    std::shared_ptr<Downloader> add(std::shared_ptr<Downloader> d = nullptr) {
        if (!d) {
            d = Downloader::make();
        }
        engine->addDownloaders({d});
        drain();
        return d;
    }

    // The tile, in the window, showing `d`.
    std::shared_ptr<QZDownloadCollectionViewItem> show(const std::shared_ptr<QZDownloader>& d) {
        tile = std::make_shared<QZDownloadCollectionViewItem>(manager);
        window->setContentView(tile->view());
        tile->setDownloader(d);
        drain();
        return tile;
    }

    // A file under the test's folder.
    std::string file(const std::string& name, const std::string& bytes = "media") {
        const auto path = storage->path() / "files" / name;
        testsupport::writeFile(path, bytes);
        return path.string();
    }
    [[nodiscard]] foundation::URL folder(const std::string& name) const {
        // Does nothing for a folder that is already there, so a test may ask for the same name
        // twice.
        std::filesystem::create_directories(storage->path() / name);
        return foundation::URL::fileURL(storage->path() / name, true);
    }

    static void drain() { foundation::RunLoop::main().runUntilIdle(); }
    static void advance(double seconds) { foundation::RunLoop::main().advance(seconds); }
    static void setSystemVersion(int major) {
        foundation::ProcessInfo::processInfo().operatingSystemVersion = {major, 0, 0};
    }

    // Declared first and so destroyed last: the folder outlives the engine that keeps its queue in
    // it.
    std::unique_ptr<testsupport::TemporaryFolder> storage;
    std::shared_ptr<QZDownloadsController> engine;
    std::shared_ptr<QZProgressManager> manager;
    std::shared_ptr<appkit::ScriptedPresenter> presenter;
    std::shared_ptr<appkit::RecordingWorkspaceBackend> workspace;
    std::shared_ptr<accessibility::RecordingAnnouncementBackend> announcements;
    std::shared_ptr<appkit::Window> window;
    std::shared_ptr<QZDownloadCollectionViewItem> tile;
    foundation::OperatingSystemVersion savedVersion;
};

} // namespace menutest
