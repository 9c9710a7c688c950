// The network settings in the running queue: the proxy that every
// connection goes through, and a speed limit that changes while a download
// runs.
#include "EngineTestSupport.h"

#include "interfaces/KestroCore/QZRateLimiter.h"
#include "tests/support/LoopbackHTTPProxy.h"

#include <chrono>

using namespace enginetest;

namespace {

class NetworkSettingsTest : public EngineTest {
protected:
    void TearDown() override {
        QZPrefs::proxy.reset();
        EngineTest::TearDown();
    }

    static QZProxyConfiguration httpProxy(std::uint16_t port) {
        QZProxyConfiguration proxy;
        proxy.host = {"127.0.0.1", port};
        proxy.kind = QZProxyConfiguration::http;
        return proxy;
    }
};

TEST_F(NetworkSettingsTest, DownloadsGoThroughTheProxyOnceItIsSetAndDirectlyOnceItIsRemoved) {
    const std::string body = randomBytes(300 * 1000);
    server.serveStatic("/through.bin", {.body = body});
    server.serveStatic("/direct.bin", {.body = body});
    server.start();
    testsupport::LoopbackHTTPProxy proxy;
    proxy.start();

    // Set while the queue runs: the queue's next connections use it.
    QZPrefs::proxy = std::optional<QZProxyConfiguration>(httpProxy(proxy.port()));
    auto through = addDirect(server.url("/through.bin"));
    ASSERT_TRUE(waitUntilFinished(through));
    EXPECT_FALSE(through->error());
    EXPECT_EQ(testsupport::readFile(downloadsPath() / "through.bin"), body);
    EXPECT_EQ(proxy.forwardedTargets(), std::vector<std::string>{server.url("/through.bin")});
    ASSERT_EQ(server.requests("/through.bin").size(), 1u);

    QZPrefs::proxy.reset();
    auto direct = addDirect(server.url("/direct.bin"));
    ASSERT_TRUE(waitUntilFinished(direct));
    EXPECT_EQ(proxy.forwardedTargets().size(), 1u);
    EXPECT_EQ(server.requests("/direct.bin").size(), 1u);
}

TEST_F(NetworkSettingsTest, ProxyCredentialsAreSentToTheProxyOnly) {
    server.serveStatic("/secret.bin", {.body = randomBytes(1000)});
    server.start();
    testsupport::LoopbackHTTPProxy proxy({.requiredCredentials = "ann:s3cret"});
    proxy.start();

    auto record = httpProxy(proxy.port());
    record.credentials = QZProxyConfiguration::Credentials{"s3cret", "ann"};
    QZPrefs::proxy = std::optional<QZProxyConfiguration>(record);
    auto d = addDirect(server.url("/secret.bin"));
    ASSERT_TRUE(waitUntilFinished(d));
    EXPECT_FALSE(d->error());
    ASSERT_EQ(server.requests("/secret.bin").size(), 1u);
    EXPECT_FALSE(server.requests("/secret.bin").at(0).hasHeader("Proxy-Authorization"));
}

TEST_F(NetworkSettingsTest, ASpeedLimitSetWhileADownloadRunsSlowsItDown) {
    server.serveStatic("/long.bin", {.body = randomBytes(40 * 1000 * 1000), .bytesPerSecond = 8e6});
    server.start();
    auto d = addDirect(server.url("/long.bin"));
    ASSERT_TRUE(waitFor([&] { return d->sizeInformation().byteCount > 500 * 1000; }));

    constexpr std::int64_t limit = 1000 * 1000;
    QZPrefs::downloadThrottle = std::optional<std::int64_t>(limit);
    // The worker's next turn hands the limit over; measure from a little later.
    const std::int64_t settled = d->sizeInformation().byteCount + limit;
    ASSERT_TRUE(waitFor([&] { return d->sizeInformation().byteCount > settled; }, 20)) << "stalled";
    const auto from = std::chrono::steady_clock::now();
    const std::int64_t start = d->sizeInformation().byteCount;
    ASSERT_TRUE(waitFor([&] { return d->sizeInformation().byteCount >= start + 2 * limit; }, 20));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    const double rate = static_cast<double>(d->sizeInformation().byteCount - start) / seconds;
    EXPECT_LT(rate, 1.1 * limit) << rate;
    EXPECT_GT(rate, 0.5 * limit) << rate; // a busy machine only slows it
    // The running transfer took the limit: no new request was needed.
    EXPECT_EQ(server.requests("/long.bin").size(), 1u);
    d->stop();
}

} // namespace

namespace {

TEST(QZRateLimiterTest, KeepsToTheScheduleFromTheFirstByteWithASmallAllowance) {
    using namespace std::chrono_literals;
    QZRateLimiter limiter;
    const QZRateLimiter::TimePoint start{};
    EXPECT_TRUE(limiter.take(10'000'000, start)); // no limit: anything goes

    limiter.setLimit(100'000); // 100 kB/s: an allowance of 5 kB
    EXPECT_TRUE(limiter.take(5'000, start));
    EXPECT_FALSE(limiter.take(1, start));
    EXPECT_GE(limiter.readyAt(10'000, start), start + 100ms);
    EXPECT_LE(limiter.readyAt(10'000, start), start + 101ms);
    EXPECT_FALSE(limiter.take(10'000, start + 99ms));
    EXPECT_TRUE(limiter.take(10'000, start + 100ms));
    // After ten seconds, a million bytes and the allowance in all.
    EXPECT_TRUE(limiter.take(990'000, start + 10s));
    EXPECT_FALSE(limiter.take(1, start + 10s));

    limiter.setLimit(std::nullopt);
    EXPECT_FALSE(limiter.isLimited());
    EXPECT_TRUE(limiter.take(10'000'000, start + 10s));
    limiter.setLimit(0); // no limit either
    EXPECT_FALSE(limiter.isLimited());
}

} // namespace
