// Settings changed in the panes take effect in the running queue: a proxy
// set in the Proxy Server pane carries the next download, and a speed limit
// set in the General pane holds a local download to it.
#include "PreferencePaneTestSupport.h"

#include "app/src/ui/preferences/QZGeneralPreferencesViewController.h"
#include "app/src/ui/preferences/QZNetworkPreferencesViewController.h"

#include "interfaces/KestroCore.h"

#include "platform/appkit/MenuItem.h"
#include "platform/appkit/PopUpButton.h"
#include "tests/support/LoopbackHTTPProxy.h"
#include "tests/support/LoopbackHTTPServer.h"
#include "tests/support/TemporaryFolder.h"

#include <chrono>

using namespace panetest;

namespace {

class PanesInTheRunningEngineTest : public PaneTest {
protected:
    void SetUp() override {
        PaneTest::SetUp();
        downloads = std::make_unique<testsupport::TemporaryFolder>("downloads");
        storage = std::make_unique<testsupport::TemporaryFolder>("storage");
        QZPrefs::downloadFolderURL = foundation::URL::fileURL(downloads->path(), true);
        controller = QZDownloadsController::make({storage->path(), 2.0});
    }
    void TearDown() override {
        controller.reset();
        server.stop();
        QZPrefs::proxy.reset();
        PaneTest::TearDown();
    }
    std::shared_ptr<HTTPDirectDownloader> download(const std::string& link) {
        auto d = HTTPDirectDownloader::make(*foundation::URL::make(link));
        controller->addDownloaders({d});
        return d;
    }
    static bool finished(const std::shared_ptr<QZDownloader>& d) {
        return d->state() == QZDownloader::State::finished;
    }

    testsupport::LoopbackHTTPServer server;
    std::unique_ptr<testsupport::TemporaryFolder> downloads, storage;
    std::shared_ptr<QZDownloadsController> controller;
};

TEST_F(PanesInTheRunningEngineTest, ADownloadGoesThroughTheProxySetInTheProxyPane) {
    const std::string body(200 * 1000, 'k');
    server.serveStatic("/clip.mp4", {.body = body, .contentType = "video/mp4"});
    server.start();
    testsupport::LoopbackHTTPProxy proxy;
    proxy.start();

    auto pane = loaded<QZNetworkPreferencesViewController>();
    presenter->answer(
        "Misconfiguring the proxy server settings may lead to unexpected behavior and inability to "
        "download anything.",
        1000);
    button(*pane, "_useProxyButton").performClick();
    type(field(*pane, "_proxyHostTextField"), "127.0.0.1");
    type(field(*pane, "_proxyPortTextField"), std::to_string(proxy.port()));
    pane->savePreferences(); // as when the settings window leaves the pane

    auto d = download(server.url("/clip.mp4"));
    ASSERT_TRUE(waitFor([&] { return finished(d); }, 30));
    EXPECT_FALSE(d->error());
    EXPECT_EQ(testsupport::readFile(downloads->path() / "clip.mp4"), body);
    EXPECT_EQ(proxy.forwardedTargets(), std::vector<std::string>{server.url("/clip.mp4")});
    EXPECT_EQ(server.requests("/clip.mp4").size(), 1u);
}

TEST_F(PanesInTheRunningEngineTest, ASpeedLimitSetInTheGeneralPaneHoldsWithinTenPercent) {
    constexpr std::int64_t kLimit = 1000 * 1000; // the field's 1000 kB/s
    constexpr std::size_t kSize = 3 * 1000 * 1000;
    server.serveStatic("/limited.bin", {.body = std::string(kSize, 'x')});
    server.start();

    auto pane = loaded<QZGeneralPreferencesViewController>();
    button(*pane, "_perDownloadThrottleButton").performClick();
    type(field(*pane, "_perDownloadThrottleTextField"), "1000");
    ASSERT_EQ(QZPrefs::downloadThrottle.get(), std::optional<std::int64_t>(kLimit));

    auto d = download(server.url("/limited.bin"));
    // Measured from the first bytes on, so the queue's start does not count.
    ASSERT_TRUE(waitFor([&] { return d->sizeInformation().byteCount > 0; }, 30));
    const auto from = std::chrono::steady_clock::now();
    const std::int64_t first = d->sizeInformation().byteCount;
    // Unlimited, three megabytes take milliseconds here; limited, three seconds.
    ASSERT_TRUE(waitFor([&] { return finished(d); }, 60));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    EXPECT_FALSE(d->error());
    const double rate = static_cast<double>(static_cast<std::int64_t>(kSize) - first) / seconds;
    EXPECT_LE(rate, 1.1 * static_cast<double>(kLimit)) << rate;
    // A busy machine can only make it slower; the limit itself holds nothing back.
    EXPECT_GE(rate, 0.5 * static_cast<double>(kLimit)) << rate;
}

} // namespace
