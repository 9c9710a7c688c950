#pragma once
// What the tests of the menus, the notifications, the failure alerts and
// the automation share: a downloader whose transfer only records that it
// began, and a launched application with its queue at hand.
#include "tests/app/src/AppShellTestSupport.h"

#include <atomic>

namespace menustest {

// A downloader that moves to downloading when the queue begins its transfer
// and records how often that happened; everything else is the engine's.
class TestDownloader final : public QZDownloader {
public:
    static std::shared_ptr<TestDownloader> make(const std::string& link, State state) {
        auto d = std::shared_ptr<TestDownloader>(new TestDownloader(*foundation::URL::make(link)));
        d->setState(state);
        return d;
    }
    static const QZDownloaderClass& testClass() {
        static const QZDownloaderClass cls{"TestDownloader", "Test", false, false, {}, {}, {}};
        return cls;
    }
    [[nodiscard]] const QZDownloaderClass& downloaderClassInfo() const override { return testClass(); }
    void setState(State state) { _setState(state); }
    void fail(QZError::ErrorType type) {
        _setError(QZError(type, "It failed."));
        _setState(State::finished);
    }
    void finish(std::optional<std::filesystem::path> file = std::nullopt) {
        if (file) {
            _setFileURL(foundation::URL::fileURL(*file));
        }
        _setState(State::finished);
    }
    void setTitle(std::string title) {
        auto m = metadata();
        m.title = std::move(title);
        setMetadata(m);
    }
    [[nodiscard]] int beginCount() const { return _begins.load(); }
    // Whether a start was asked for: the queue begins the transfer on its next
    // turn, or already did.
    [[nodiscard]] bool startAsked() const { return _isStartRequested() || _begins.load() > 0; }

protected:
    void _beginTransfer() override {
        ++_begins;
        _setState(State::downloading);
    }
    void _cancelTransfer(bool) override {}

private:
    explicit TestDownloader(foundation::URL url) : QZDownloader(std::move(url)) {}
    std::atomic<int> _begins{0};
};

class MenusTest : public shelltest::AppShellTest {
protected:
    void SetUp() override {
        shelltest::AppShellTest::SetUp();
        // The main queue's one-time help after a first failure is not what
        // these tests look at.
        QZPrefKeys::didShowSupportButtonHelpPopover.write(true);
    }

    std::shared_ptr<TestDownloader> enqueue(const std::string& link, QZDownloader::State state) {
        auto d = TestDownloader::make(link, state);
        QZDownloadsController::shared()->addDownloaders({d});
        return d;
    }
    static std::vector<std::shared_ptr<QZDownloader>> queue() {
        return QZDownloadsController::shared()->downloaders();
    }
    static void settle() { foundation::RunLoop::main().runUntilIdle(); }
};

} // namespace menustest
