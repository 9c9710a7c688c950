/*
 * Checks the life of a QZPowerAssertion against a recording backend: it is listed and held from
 * make() until it is stopped, freed or timed out, and make() answers null when the backend
 * refuses. Time-outs follow the main run loop, whose time the tests move with advance().
 */
#include "QZCoreUITest.h"

#include "platform/foundation/RunLoop.h"

#include <any>

namespace {

class QZPowerAssertionTest : public QZCoreUITest {
protected:
    void SetUp() override {
        QZCoreUITest::SetUp();
        backend = std::make_shared<QZRecordingPowerAssertionBackend>();
        QZPowerAssertion::setBackend(backend);
    }
    // Keeps the order of activeAssertions(), so comparing the names also checks that the list
    // follows the order of creation.
    static std::vector<std::string> activeNames() {
        std::vector<std::string> names;
        for (const auto& a : QZPowerAssertion::activeAssertions()) {
            names.push_back(a->name());
        }
        return names;
    }
    std::shared_ptr<QZRecordingPowerAssertionBackend> backend;
};

TEST_F(QZPowerAssertionTest, LiveAssertionsAreListedInOrderUntilStoppedOrFreed) {
    auto a = QZPowerAssertion::make("QZDownloadInProgress: a", 0);
    auto b = QZPowerAssertion::make("QZDownloadInProgress: b", 0);
    auto c = QZPowerAssertion::make("QZDownloadInProgress: c", 0);
    EXPECT_EQ(activeNames(), (std::vector<std::string>{"QZDownloadInProgress: a", "QZDownloadInProgress: b",
                                                       "QZDownloadInProgress: c"}));
    EXPECT_EQ(backend->heldCount(), 3u);

    b->stop();
    b->stop(); // a second stop gives nothing back twice
    EXPECT_FALSE(b->isActive());
    EXPECT_EQ(backend->releasedHandles().size(), 1u);
    // This frees the assertion only because the list of active ones does not own its entries; an
    // owning list would keep the lock held.
    c.reset();
    EXPECT_EQ(activeNames(), (std::vector<std::string>{"QZDownloadInProgress: a"}));
    EXPECT_EQ(backend->heldCount(), 1u) << "freeing an assertion gives it back";
}

TEST_F(QZPowerAssertionTest, ABackendThatRefusesMakesNoAssertion) {
    backend->setRefuses(true);
    EXPECT_EQ(QZPowerAssertion::make("QZDownloadInProgress: x", 0), nullptr);
    EXPECT_TRUE(QZPowerAssertion::activeAssertions().empty());
}

TEST_F(QZPowerAssertionTest, ATimeOutGivesTheAssertionBackAndZeroHoldsIt) {
    auto timed = QZPowerAssertion::make("timed", 30);
    auto held = QZPowerAssertion::make("held", 0);
    // 29 of 30 have passed, so the assertion still stands; 2 more make 31, past its limit. The
    // 3600 after that would end the other one if 0 were taken as a time-out.
    foundation::RunLoop::main().advance(29);
    EXPECT_TRUE(timed->isActive());
    foundation::RunLoop::main().advance(2);
    EXPECT_FALSE(timed->isActive());
    foundation::RunLoop::main().advance(3600);
    EXPECT_TRUE(held->isActive());
    EXPECT_EQ(activeNames(), (std::vector<std::string>{"held"}));
}

TEST_F(QZPowerAssertionTest, KeepsItsRepresentedObject) {
    auto a = QZPowerAssertion::make("a", 0);
    auto object = std::make_shared<int>(7);
    a->setRepresentedObject(object);
    // any_cast needs the exact type that was stored and throws for another, so the object must go
    // in as a std::shared_ptr<int>.
    auto back = std::any_cast<std::shared_ptr<int>>(a->representedObject());
    EXPECT_EQ(back, object);
}

} // namespace
