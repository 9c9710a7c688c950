#pragma once
// What the queue, progress and menu-bar tests share: a downloader whose
// state, progress, title and file the test sets (each change reaches the
// queue's delegate through the main queue, as the engine's own do), a queue
// of its own over a private folder, and a progress manager over that queue
// whose outside effects (Dock, sounds, disk checks, application activity)
// are recorded and scripted.
#include "app/src/ui/util/progress/QZProgressManager.h"
#include "app/src/ui/util/progress/QZQueueServices.h"
#include "interfaces/KestroCore.h"

#include "platform/appkit/Application.h"
#include "platform/appkit/Pasteboard.h"
#include "platform/appkit/ScriptedPresenter.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace queuetest {

class FakeDownloader final : public QZDownloader {
public:
    static std::shared_ptr<FakeDownloader>
    make(const std::string& title = {}, QZDownloader::State state = QZDownloader::State::waitingToStart) {
        auto d = std::shared_ptr<FakeDownloader>(new FakeDownloader());
        // Set before the queue knows it, so nothing is reported.
        d->_setState(state);
        if (!title.empty()) {
            auto m = d->metadata();
            m.title = title;
            d->setMetadata(m);
        }
        return d;
    }

    [[nodiscard]] const QZDownloaderClass& downloaderClassInfo() const override {
        static const QZDownloaderClass cls{"QZFakeDownloader", "Fake", false, false, {}, {}, {}};
        return cls;
    }
    [[nodiscard]] bool producesFile() const override { return producesAFile; }

    void setState(State state) { _setState(state); }
    void finish(std::optional<QZError> error = std::nullopt) { _finish(std::move(error)); }
    void finishWithError(QZError::ErrorType code) { _finish(QZError(code, "failed")); }
    void setFraction(double fraction) { _setProgress({"", fraction}, {}); }
    void setTitle(const std::string& title) {
        auto m = metadata();
        m.title = title;
        setMetadata(m);
    }
    void setFile(const std::string& path) { _setFileURL(foundation::URL::fileURL(path)); }
    void setLiveStream(bool live) {
        auto quality = std::make_shared<QZVideoQuality>();
        quality->isLiveStream = live;
        _setQualities({quality}, quality);
    }

    bool producesAFile = true;
    int cancelledTransfers = 0;

protected:
    void _beginTransfer() override { _setState(State::downloading); }
    void _cancelTransfer(bool) override { ++cancelledTransfers; }

private:
    FakeDownloader() : QZDownloader(*foundation::URL::make("https://example.com/video")) {}
};

// A test with its own queue and a progress manager over it, installed as
// the shared one so views that register through shared() reach it.
class ProgressTest : public testing::Test {
protected:
    void SetUp() override {
        appkit::Application::resetSharedForTesting();
        presenter = appkit::ScriptedPresenter::install();
        appkit::Pasteboard::resetAllForTesting();
        QZQueueServices::resetForTesting();
        QZProgressManager::noteApplicationDelegatePublished(false);
        QZPrefs::automaticallyStartsDownloads = false;
        storage = std::make_unique<testsupport::TemporaryFolder>("queue");
        engine = QZDownloadsController::make({storage->path(), 3600});

        QZProgressManager::Environment env;
        env.engine = engine;
        env.isApplicationDelegatePublished = [this] { return delegatePublished; };
        env.setDockProgress = [this](double value) { dockValues.push_back(value); };
        env.isApplicationActive = [this] { return applicationActive; };
        env.playSound = [this](const std::string& name) { sounds.push_back(name); };
        env.checkDiskSpace = [this](const foundation::URL& folder, const std::string& title, double age) {
            diskChecks.push_back({folder, title, age});
            return diskAnswer;
        };
        manager = QZProgressManager::make(env);
        QZProgressManager::setSharedForTesting(manager);
    }

    void TearDown() override {
        QZProgressManager::setSharedForTesting(nullptr);
        QZQueueServices::resetForTesting();
        manager.reset();
        engine.reset();
        appkit::Application::resetSharedForTesting();
    }

    // Adds to the queue and lets every report in.
    std::shared_ptr<FakeDownloader> add(const std::string& title = {},
                                        QZDownloader::State state = QZDownloader::State::waitingToStart) {
        auto d = FakeDownloader::make(title, state);
        engine->addDownloaders({d});
        drain();
        return d;
    }
    void remove(const std::shared_ptr<QZDownloader>& d) {
        engine->removeDownloaders({d});
        drain();
    }
    static void drain() { foundation::RunLoop::main().runUntilIdle(); }
    static void advance(double seconds) { foundation::RunLoop::main().advance(seconds); }

    struct DiskCheck {
        foundation::URL folder;
        std::string title;
        double cacheAge;
    };

    std::unique_ptr<testsupport::TemporaryFolder> storage;
    std::shared_ptr<QZDownloadsController> engine;
    std::shared_ptr<QZProgressManager> manager;
    std::shared_ptr<appkit::ScriptedPresenter> presenter;
    bool delegatePublished = true;
    bool applicationActive = false;
    int diskAnswer = 0;
    std::vector<double> dockValues;
    std::vector<std::string> sounds;
    std::vector<DiskCheck> diskChecks;
};

} // namespace queuetest
