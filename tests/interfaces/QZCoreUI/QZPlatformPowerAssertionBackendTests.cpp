/*
 * Checks that a QZPowerAssertion takes a lock of the same name from the platform and gives it back
 * when stopped or freed. The fixture installs a recording backend on the platform's side first and
 * then the real bridge above it, so the tests can read which locks are held.
 */
#include "QZCoreUITest.h"

#include "interfaces/QZCoreUI/QZPlatformPowerAssertionBackend.h"

#include "platform/power/PowerAssertions.h"
#include "platform/power/RecordingPowerAssertionBackend.h"

namespace {

class QZPlatformPowerAssertionBackendTest : public QZCoreUITest {
protected:
    void SetUp() override {
        QZCoreUITest::SetUp();
        platform = power::RecordingPowerAssertionBackend::install();
        QZPlatformPowerAssertionBackend::install();
    }
    void TearDown() override {
        power::PowerAssertions::resetForTesting();
        QZCoreUITest::TearDown();
    }
    std::shared_ptr<power::RecordingPowerAssertionBackend> platform;
};

TEST_F(QZPlatformPowerAssertionBackendTest, KitAssertionsAreHeldAndGivenBackByThePlatform) {
    auto a = QZPowerAssertion::make("QZDownloadInProgress: a", 0);
    auto b = QZPowerAssertion::make("QZDownloadInProgress: b", 0);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(platform->held().size(), 2u);

    a->stop();
    ASSERT_EQ(platform->held().size(), 1u);
    EXPECT_EQ(platform->held().begin()->second, "QZDownloadInProgress: b");
    b.reset();
    EXPECT_TRUE(platform->held().empty()) << "a freed assertion gives its lock back";
    // One handle came back through stop() and one through freeing, although the stopped object
    // itself is still alive here.
    EXPECT_EQ(platform->releasedHandles().size(), 2u);
}

TEST_F(QZPlatformPowerAssertionBackendTest, APlatformRefusalMeansNoAssertion) {
    platform->setRefuses(true);
    EXPECT_EQ(QZPowerAssertion::make("QZDownloadInProgress: c", 0), nullptr);
    EXPECT_TRUE(QZPowerAssertion::activeAssertions().empty());
}

} // namespace
