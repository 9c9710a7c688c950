/*
 * Replaces the process-wide services with fresh or recording ones around each test and lets the
 * test play the part of the transfer. FakeDownloader's public setters call the protected hooks of
 * QZDownloader, so what a test sets is reported by the base class. SetUp builds the queue first,
 * then the progress manager over it, then the window; TearDown lets go of the tile and window
 * before the manager and queue. Queued work runs when a test calls drain() or advance() on the
 * main run loop. A fixture derived from TileTest must call its SetUp before using any of these
 * objects.
 */
#pragma once
// What the download tile's tests share: a downloader whose every member the
// test sets (changes reach the queue's delegate through the main queue, as the
// engine's own do), a queue of its own over a private folder with a progress
// manager over it, and a tile following one downloader inside a window.
#include "app/src/ui/main_window/table_view/QZDownloadCollectionViewItem.h"
#include "app/src/ui/main_window/table_view/QZDownloadTileServices.h"
#include "app/src/ui/util/progress/QZProgressManager.h"
#include "interfaces/KestroCore.h"

#include "platform/accessibility/Accessibility.h"
#include "platform/appkit/Application.h"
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
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tiletest {

class FakeDownloader final : public QZDownloader {
public:
    static std::shared_ptr<FakeDownloader>
    make(const std::string& url = "https://media.example.com/video.webm",
         const QZDownloadQualities& qualities = QZDownloadQualities::empty()) {
        // Plain `new`, because the constructor is private and std::make_shared could not reach it.
        // The parsed URL is dereferenced unchecked, so the text passed in must be a valid URL.
        auto d = std::shared_ptr<FakeDownloader>(new FakeDownloader(*foundation::URL::make(url), qualities));
        // Waiting, so a queue it joins does not prepare it in the background.
        d->_setState(State::waitingToStart);
        return d;
    }

    [[nodiscard]] const QZDownloaderClass& downloaderClassInfo() const override {
        // Returned by reference, so it has to be static. "Example Site" is the name that the
        // placeholder tests expect to see.
        static const QZDownloaderClass cls{"QZFakeDownloader", "Example Site", false, false, {}, {}, {}};
        return cls;
    }

    void setState(State state) { _setState(state); }
    // Without an argument this is a success; with an error the same hook ends the download as
    // failed.
    void finish(std::optional<QZError> error = std::nullopt) { _finish(std::move(error)); }
    // Failing is finishing with an error, so it takes the same path as finish(). setError(), by
    // contrast, reports an error without ending the download.
    void fail(QZError::ErrorType code, const std::string& text = "it broke") { _finish(QZError(code, text)); }
    void setError(std::optional<QZError> error) { _setError(std::move(error)); }
    void setProgress(const std::string& text, double fraction, std::int64_t bytes = 0,
                     std::int64_t expected = -1) {
        _setProgress({text, fraction}, {bytes, expected});
    }
    void setFile(const std::string& path) { _setFileURL(foundation::URL::fileURL(path)); }
    void setQualities(std::vector<std::shared_ptr<QZVideoQuality>> qualities,
                      std::shared_ptr<QZVideoQuality> selected) {
        _setQualities(std::move(qualities), std::move(selected));
    }
    // Replaces the whole quality list with a single one that is also the selected one, so
    // qualities set earlier with setQualities() are gone afterwards.
    void setLive(bool live) {
        auto quality = std::make_shared<QZVideoQuality>();
        quality->format = QZVideoQuality::Format::ts;
        quality->isLiveStream = live;
        _setQualities({quality}, quality);
    }
    void setTitle(const std::string& title) {
        // Works on a copy and writes it back, so the other metadata fields keep their values and
        // the change passes through the base class's setter.
        auto m = metadata();
        m.title = title;
        setMetadata(m);
    }

    bool prepare(std::shared_ptr<QZVideoQuality> previousSelection) override {
        // Counts the call and then leaves the real work to the base class. The counter is atomic
        // because a queue may prepare its downloads in the background.
        ++prepares;
        return QZDownloader::prepare(std::move(previousSelection));
    }

    std::atomic<int> prepares{0};
    int transfersBegun = 0;

protected:
    // Nothing is transferred: the download stays in the downloading state until the test itself
    // calls finish(), fail() or setState().
    void _beginTransfer() override {
        ++transfersBegun;
        _setState(State::downloading);
    }
    void _cancelTransfer(bool) override {}

private:
    FakeDownloader(foundation::URL url, const QZDownloadQualities& qualities)
        : QZDownloader(std::move(url), qualities) {}
};

// A test with its own queue, a progress manager over it and one tile in a window.
class TileTest : public testing::Test {
protected:
    void SetUp() override {
        // These services are shared by the whole process, so each test starts by resetting them;
        // otherwise it would see windows, pasteboard contents or announcements of the test before.
        appkit::Application::resetSharedForTesting();
        presenter = appkit::ScriptedPresenter::install();
        appkit::Workspace::resetForTesting();
        appkit::Pasteboard::resetAllForTesting();
        accessibility::Accessibility::resetForTesting();
        announcements = accessibility::RecordingAnnouncementBackend::install();
        QZDownloadTileServices::resetForTesting();
        QZProgressManager::noteApplicationDelegatePublished(false);
        // Adding a downloader must not start it by itself, or its state would change before the
        // test sets one.
        QZPrefs::automaticallyStartsDownloads = false;
        // Kept because setSystemVersion() overwrites the process-wide value; TearDown writes it
        // back.
        savedVersion = foundation::ProcessInfo::processInfo().operatingSystemVersion;
        storage = std::make_unique<testsupport::TemporaryFolder>("tile");
        engine = QZDownloadsController::make({storage->path(), 3600});

        // The environment cuts the manager off from the outside: the Dock and sound callbacks do
        // nothing, and the application counts as neither published nor active.
        QZProgressManager::Environment env;
        env.engine = engine;
        env.isApplicationDelegatePublished = [] { return false; };
        env.setDockProgress = [](double) {};
        env.isApplicationActive = [] { return false; };
        env.playSound = [](const std::string&) {};
        env.checkDiskSpace = [](const foundation::URL&, const std::string&, double) { return 0; };
        manager = QZProgressManager::make(env);
        // Code that looks up the shared manager now gets the same object that makeTile() passes to
        // its tiles, so both see one state.
        QZProgressManager::setSharedForTesting(manager);

        window = std::make_shared<appkit::Window>(appkit::Rect{0, 0, 400, 300});
        window->setTitle("Queue");
    }

    void TearDown() override {
        // Users go before what they use: the tile and window, then both references to the manager,
        // then the queue that the manager's environment refers to. The temporary folder is not
        // released here; it goes with the fixture, after the queue has been let go.
        tile.reset();
        window.reset();
        QZProgressManager::setSharedForTesting(nullptr);
        QZDownloadTileServices::resetForTesting();
        manager.reset();
        engine.reset();
        foundation::ProcessInfo::processInfo().operatingSystemVersion = savedVersion;
        appkit::Application::resetSharedForTesting();
    }

    // A downloader in the queue with every report let in.
    std::shared_ptr<FakeDownloader> add(std::shared_ptr<FakeDownloader> d = nullptr) {
        if (!d) {
            d = FakeDownloader::make();
        }
        engine->addDownloaders({d});
        // Changes travel through the main queue, so without this the caller could check a tile or
        // manager that has not heard of the download yet.
        drain();
        return d;
    }

    // A tile for `d`, placed in the window so its bar animates.
    std::shared_ptr<QZDownloadCollectionViewItem> makeTile(const std::shared_ptr<QZDownloader>& d,
                                                           bool inWindow = true) {
        auto t = std::make_shared<QZDownloadCollectionViewItem>(manager);
        // The view enters the window before the downloader is set, so the first update already
        // finds it there. The window has one content view: a second tile made this way takes the
        // place of the first.
        if (inWindow) {
            window->setContentView(t->view());
        }
        t->setDownloader(d);
        return t;
    }

    static void drain() { foundation::RunLoop::main().runUntilIdle(); }
    static void advance(double seconds) { foundation::RunLoop::main().advance(seconds); }
    static void setSystemVersion(int major) {
        foundation::ProcessInfo::processInfo().operatingSystemVersion = {major, 0, 0};
    }
    [[nodiscard]] static appkit::RecordingWorkspaceBackend& workspace() {
        // Casting to a reference throws std::bad_cast if the workspace has another backend, so a
        // wrong setup fails right here instead of giving a null pointer.
        return dynamic_cast<appkit::RecordingWorkspaceBackend&>(appkit::Workspace::shared().backend());
    }

    std::unique_ptr<testsupport::TemporaryFolder> storage;
    std::shared_ptr<QZDownloadsController> engine;
    std::shared_ptr<QZProgressManager> manager;
    std::shared_ptr<appkit::ScriptedPresenter> presenter;
    std::shared_ptr<accessibility::RecordingAnnouncementBackend> announcements;
    std::shared_ptr<appkit::Window> window;
    std::shared_ptr<QZDownloadCollectionViewItem> tile;
    foundation::OperatingSystemVersion savedVersion;
};

} // namespace tiletest
