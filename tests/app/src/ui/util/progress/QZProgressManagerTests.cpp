/*
 * Checks how the progress manager turns the engine's reports into observer calls, a clamped
 * overall value, Dock updates, sounds and disk space checks. Most tests change a fake download
 * through its setters, call drain() so that the pending reports arrive, and then compare either
 * the text log shared by the recorders or the values captured by the fixture. take() empties that
 * log, so a comparison covers just the events since the previous one. The clock, the disk answer,
 * the application's active state and the delegate's presence are set through the fixture before
 * the event they should influence.
 */
#include "app/src/ui/util/progress/QZProgressManager.h"

#include "tests/app/src/ui/support/QueueTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using queuetest::FakeDownloader;
using State = QZDownloader::State;
using Code = QZError::ErrorType;

namespace {

// Records every call, as "<name>:<event>", into a log shared by several observers.
class Recorder final : public QZDownloaderProgressObserver,
                       public QZOverallProgressObserver,
                       public QZQueueStateObserver,
                       public QZLinkProcessingProgressObserver {
public:
    // The log is held by reference so that several recorders write into one sequence, which is
    // what makes the order between observers visible. It must outlive the recorders, so it belongs
    // to the fixture.
    Recorder(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}

    void downloaderDidBegin(const std::shared_ptr<QZDownloader>&) override { note("begin"); }
    void downloaderDidFinish(const std::shared_ptr<QZDownloader>&) override { note("finish"); }
    void downloaderDidUpdateMetadata(const std::shared_ptr<QZDownloader>&,
                                     const QZDownloader::Metadata& m) override {
        // A download without a title is logged as "metadata " with nothing after the space.
        note("metadata " + m.title.value_or(""));
    }
    void downloaderDidUpdateProgress(const std::shared_ptr<QZDownloader>&,
                                     const QZDownloader::Progress& p) override {
        // The fraction is kept exactly as passed in. Both records are made before the hook runs,
        // so the log shows this call ahead of anything that the hook sets off.
        progressSeen.push_back(p.fraction);
        note("progress");
        if (onProgress) {
            onProgress();
        }
    }
    void downloaderDidUpdateState(const std::shared_ptr<QZDownloader>&, State s) override {
        // States appear in the log as their numbers; the expectations below use 2 for paused, 3
        // for downloading and 5 for finished.
        note("state " + std::to_string(static_cast<int>(s)));
    }
    void overallProgressDidUpdate(double value) override {
        overall.push_back(value);
        note("overall");
    }
    void queueDidAddDownloader(const std::shared_ptr<QZDownloader>&) override { note("add"); }
    void queueDidRemoveDownloader(const std::shared_ptr<QZDownloader>&) override { note("remove"); }
    void queueDidFinishDownload(const std::shared_ptr<QZDownloader>&) override { note("queueFinish"); }
    void linkProcessingDidBegin() override { note("linksBegin"); }
    // Only the number of links passed in is logged, not which ones they were.
    void linkProcessingDidEnd(const std::vector<QZDownloadsController::ProcessedURL>& failed) override {
        note("linksEnd " + std::to_string(failed.size()));
    }

    void note(const std::string& event) { log.push_back(name + ":" + event); }

    std::string name;
    std::vector<std::string>& log;
    std::vector<double> overall;
    std::vector<double> progressSeen;
    std::function<void()> onProgress;
};

class ProgressManagerTest : public queuetest::ProgressTest {
protected:
    // The caller has to keep the returned pointer, since the manager does not own its observers
    // and one that is let go simply stops being called.
    std::shared_ptr<Recorder> recorder(const std::string& name) {
        return std::make_shared<Recorder>(name, log);
    }
    // Returns a copy and clears the log in place, because the recorders go on writing to that same
    // vector.
    std::vector<std::string> take() {
        auto out = log;
        log.clear();
        return out;
    }
    std::vector<std::string> log;
};

} // namespace

TEST_F(ProgressManagerTest, DownloadObserversAreCalledInRegistrationOrderOnASnapshot) {
    auto d = add("One");
    auto a = recorder("a"), b = recorder("b"), c = recorder("c"), late = recorder("late");
    manager->addDownloaderProgressObserver(a, *d);
    manager->addDownloaderProgressObserver(b, *d);
    manager->addDownloaderProgressObserver(c, *d);
    // While the first is called it removes the second and adds a fourth: this
    // report still reaches the second and not the fourth.
    a->onProgress = [&] {
        manager->removeDownloaderProgressObserver(b.get(), *d);
        manager->addDownloaderProgressObserver(late, *d);
        a->onProgress = nullptr;
    };
    d->setFraction(0.2);
    drain();
    EXPECT_EQ(take(), (std::vector<std::string>{"a:progress", "b:progress", "c:progress"}));

    // The changes made during the first report show from here on: "b" is gone and "late" stands
    // last, in the order of registration.
    d->setFraction(0.3);
    drain();
    EXPECT_EQ(take(), (std::vector<std::string>{"a:progress", "c:progress", "late:progress"}));
}

TEST_F(ProgressManagerTest, ObserversAreHeldWeaklyAndAFreedOneDropsOut) {
    auto d = add("One");
    auto kept = recorder("kept");
    auto freed = recorder("freed");
    manager->addDownloaderProgressObserver(freed, *d);
    manager->addDownloaderProgressObserver(kept, *d);
    manager->addQueueStateObserver(freed);
    manager->addOverallProgressObserver(freed);
    manager->addLinkProcessingProgressObserver(freed);
    std::weak_ptr<Recorder> watch = freed;
    // This was the only strong reference, so the recorder dies here although four lists of the
    // manager still name it.
    freed.reset();
    EXPECT_TRUE(watch.expired()) << "the manager must not keep an observer alive";
    // Joining the overall list told the recorder the current value at once; that event is dropped
    // here so that it does not count below.
    take();

    // The progress report and the new download would together have reached the freed recorder
    // through its download, overall and queue lists. None of these may fail on the dead entry, and
    // the live observer after it must still be called.
    d->setFraction(0.5);
    add("Two");
    drain();
    EXPECT_EQ(take(), (std::vector<std::string>{"kept:progress"}));

    // A list that only holds freed observers stays until a removal empties it.
    auto other = add("Three");
    auto gone = recorder("gone");
    manager->addDownloaderProgressObserver(gone, *other);
    gone.reset();
    // The two counters differ on purpose: the first counts entries, dead ones included, the second
    // only observers that are still alive.
    EXPECT_EQ(manager->numberOfObserversListedFor(*other), 1u);
    EXPECT_EQ(manager->numberOfObservers(*other), 0u);
}

TEST_F(ProgressManagerTest, RemovingTheLastObserverDropsTheEntryAndALaterOneStartsANewList) {
    auto d = add("One");
    auto a = recorder("a"), b = recorder("b");
    manager->addDownloaderProgressObserver(a, *d);
    manager->addDownloaderProgressObserver(b, *d);
    EXPECT_EQ(manager->numberOfObservedDownloads(), 1u);

    manager->removeDownloaderProgressObserver(b.get(), *d);
    manager->removeDownloaderProgressObserver(b.get(), *d); // not listed: nothing changes
    EXPECT_EQ(manager->numberOfObservers(*d), 1u);
    // This download was never given an observer. Removing from it must neither create an entry nor
    // touch "a" on the other download.
    auto unknown = FakeDownloader::make("Not listed");
    manager->removeDownloaderProgressObserver(a.get(), *unknown);
    EXPECT_EQ(manager->numberOfObservedDownloads(), 1u);

    // With its last observer gone the download loses its entry altogether, so the count of
    // observed downloads falls from 1 to 0 and no empty list is left behind.
    manager->removeDownloaderProgressObserver(a.get(), *d);
    EXPECT_EQ(manager->numberOfObservedDownloads(), 0u);

    // Registering again builds a list that holds "b" alone; "a" does not come back with it.
    manager->addDownloaderProgressObserver(b, *d);
    EXPECT_EQ(manager->numberOfObservers(*d), 1u);
    d->setFraction(0.4);
    drain();
    EXPECT_EQ(take(), (std::vector<std::string>{"b:progress"}));
}

TEST_F(ProgressManagerTest, OverallProgressIsClampedForEveryObserver) {
    struct Case {
        double fraction;
        double shown;
    };
    // NaN needs a rule of its own: it compares false with both limits, so an ordinary clamp would
    // hand it on unchanged, yet observers must get 0. It follows 0.0 in the list, so a report is
    // also expected when the shown value stays the same.
    const Case cases[] = {{1.3, 1.0}, {-0.2, 0.0}, {0.5, 0.5},
                          {1.0, 1.0}, {0.0, 0.0},  {std::numeric_limits<double>::quiet_NaN(), 0.0}};
    auto d = add("One");
    auto overall = recorder("overall");
    manager->addOverallProgressObserver(overall);
    for (const auto& c : cases) {
        // Earlier values are cleared, the one sent on registration included, so back() can only
        // come from this case.
        overall->overall.clear();
        d->setFraction(c.fraction);
        drain();
        ASSERT_FALSE(overall->overall.empty()) << c.fraction;
        EXPECT_EQ(overall->overall.back(), c.shown) << "engine progress " << c.fraction;
    }
}

TEST_F(ProgressManagerTest, ANewOverallObserverIsToldAtOnceAndOnlyOnce) {
    auto d = add("One");
    d->setFraction(0.25);
    drain();
    auto view = recorder("view");
    manager->addOverallProgressObserver(view);
    // No drain() comes before this check: the current value arrives during the registration
    // itself. With a single download the overall value is that download's own fraction.
    EXPECT_EQ(view->overall, (std::vector<double>{0.25}));
    manager->addOverallProgressObserver(view);
    EXPECT_EQ(view->overall.size(), 1u) << "a second registration neither duplicates nor tells again";

    d->setFraction(0.5);
    drain();
    EXPECT_EQ(view->overall, (std::vector<double>{0.25, 0.5}));

    manager->removeOverallProgressObserver(view.get());
    // After the removal 0.75 must not arrive, so the count stays at the two values 0.25 and 0.5.
    d->setFraction(0.75);
    drain();
    EXPECT_EQ(view->overall.size(), 2u);
}

TEST_F(ProgressManagerTest, EachCallbackReachesItsListsInTheGivenOrder) {
    auto queue = recorder("queue");
    auto overall = recorder("overall");
    auto links = recorder("links");
    manager->addQueueStateObserver(queue);
    manager->addQueueStateObserver(queue); // not twice
    manager->addOverallProgressObserver(overall);
    manager->addLinkProcessingProgressObserver(links);
    // Drops the value that the overall observer was sent on registration.
    take();

    auto d = add("One");
    // The overall list is told before the queue list. Adding is reported at once, without drain().
    EXPECT_EQ(take(), (std::vector<std::string>{"overall:overall", "queue:add"}));

    auto tile = recorder("tile");
    manager->addDownloaderProgressObserver(tile, *d);
    d->setTitle("Renamed");
    drain();
    EXPECT_EQ(take(), (std::vector<std::string>{"tile:metadata Renamed"}))
        << "metadata has no overall fan-out";

    // Starting sends two reports, the new state and then the begin. Each goes to the overall list
    // first and to the download's own list second, which gives four events.
    d->setState(State::downloading);
    drain();
    EXPECT_EQ(take(),
              (std::vector<std::string>{"overall:overall", "tile:state 3", "overall:overall", "tile:begin"}));

    // Finishing follows the same pattern with state 5 and the finish, and the queue list is told
    // last of all.
    d->finish();
    drain();
    EXPECT_EQ(take(), (std::vector<std::string>{"overall:overall", "tile:state 5", "overall:overall",
                                                "tile:finish", "queue:queueFinish"}));

    // Removal reaches the overall and queue lists only; the tile still observes the download but
    // gets no event.
    remove(d);
    EXPECT_EQ(take(), (std::vector<std::string>{"overall:overall", "queue:remove"}));

    // The link callbacks are called directly, as the queue would do it. They reach the link list
    // alone, without an overall update, and the 1 is the size of the list passed in.
    manager->downloadsControllerWillStartProcessingLinks(*engine);
    manager->downloadsControllerDidEndProcessingLinks(
        *engine, {QZProcessedURL{*foundation::URL::make("https://example.com/x"), std::nullopt}});
    EXPECT_EQ(take(), (std::vector<std::string>{"links:linksBegin", "links:linksEnd 1"}));
    manager->removeLinkProcessingProgressObserver(links.get());
    manager->downloadsControllerWillStartProcessingLinks(*engine);
    EXPECT_TRUE(take().empty());
}

TEST_F(ProgressManagerTest, ObserversReceiveTheValuesTheEngineReportedNotReadAgain) {
    auto d = add("One");
    auto tile = recorder("tile");
    manager->addDownloaderProgressObserver(tile, *d);
    take();
    // These calls report a state and a fraction that the download does not have: it is still
    // waiting to start. Observers that looked at the download again would log its own state
    // instead of 2 and miss the 0.9.
    manager->downloadsControllerDidUpdateState(*engine, d, State::paused);
    manager->downloadsControllerDidUpdateProgress(*engine, d, QZDownloader::Progress{"", 0.9});
    EXPECT_EQ(d->state(), State::waitingToStart);
    EXPECT_EQ(take(), (std::vector<std::string>{"tile:state 2", "tile:progress"}));
    EXPECT_EQ(tile->progressSeen, (std::vector<double>{0.9}));
}

TEST_F(ProgressManagerTest, ADownloadWithoutObserversStillMovesOverallDockAndSound) {
    auto overall = recorder("overall");
    manager->addOverallProgressObserver(overall);
    auto d = add("Quiet");
    // Adding the download has already sent overall values; they are cleared so that the check
    // below proves that the finish sent one.
    overall->overall.clear();
    d->finish();
    drain();
    EXPECT_FALSE(overall->overall.empty());
    EXPECT_FALSE(dockValues.empty());
    EXPECT_EQ(sounds, (std::vector<std::string>{"Finished"}));
}

TEST_F(ProgressManagerTest, TheDockFollowsStateChangesOnlyOnceTheDelegateIsPublished) {
    delegatePublished = false;
    auto d = add("One");
    d->setFraction(1.3);
    drain();
    d->setState(State::downloading);
    drain();
    EXPECT_TRUE(dockValues.empty()) << "before the delegate is published the Dock is left alone";

    // Updates missed while the delegate was unpublished are not made up for. The next state change
    // writes a single value, 1.3, the fraction set earlier, whereas overall observers would be
    // given 1.0.
    delegatePublished = true;
    d->setState(State::paused);
    drain();
    // Read again at that moment and not clamped.
    EXPECT_EQ(dockValues, (std::vector<double>{1.3}));
    d->setFraction(0.4);
    drain();
    EXPECT_EQ(dockValues.size(), 1u) << "progress reports do not touch the Dock";
}

TEST_F(ProgressManagerTest, FinishAndFailureSoundsFollowTheirRules) {
    struct Case {
        const char* name;
        bool playsSound;
        std::optional<Code> error;
        bool active;
        std::optional<std::string> soundName;
        std::optional<std::string> failureSound;
        std::vector<std::string> expected;
    };
    // A success plays the chosen sound or "Finished", whether or not the application is active.
    // The errors cancelled, tryAgain and retried play the failure sound even in front; other
    // errors do so only in the background. The failure sound is the chosen one or else
    // "Finished_fail". With sounds switched off nothing plays, whatever the outcome.
    const Case cases[] = {
        {"success, default sound", true, std::nullopt, true, std::nullopt, std::nullopt, {"Finished"}},
        {"success, chosen sound", true, std::nullopt, false, "Glass", std::nullopt, {"Glass"}},
        {"cancelled in front", true, Code::cancelled, true, std::nullopt, std::nullopt, {"Finished_fail"}},
        {"try again in front", true, Code::tryAgain, true, std::nullopt, std::nullopt, {"Finished_fail"}},
        {"retried in front", true, Code::retried, true, std::nullopt, "Basso", {"Basso"}},
        {"failed in front", true, Code::downloadFailed, true, std::nullopt, std::nullopt, {}},
        {"failed in background",
         true,
         Code::downloadFailed,
         false,
         std::nullopt,
         std::nullopt,
         {"Finished_fail"}},
        {"failed in background, chosen", true, Code::networkError, false, std::nullopt, "Sosumi", {"Sosumi"}},
        {"sounds off, success", false, std::nullopt, false, std::nullopt, std::nullopt, {}},
        {"sounds off, cancelled", false, Code::cancelled, false, std::nullopt, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        sounds.clear();
        QZPrefs::playsSoundWhenDone = c.playsSound;
        QZPrefs::soundName = c.soundName;
        // Passing nullopt when the case names no failure sound clears the previous choice;
        // otherwise "Basso" from the retried case would carry over into the background failure.
        QZPreferences::shared()->setValue(c.failureSound ? std::optional<foundation::Value>(*c.failureSound)
                                                         : std::nullopt,
                                          "QZFailureSound");
        applicationActive = c.active;
        auto d = add(c.name);
        auto tile = recorder("tile");
        manager->addDownloaderProgressObserver(tile, *d);
        // The previous case leaves its events in the log, and front() below must belong to this
        // one.
        take();
        if (c.error) {
            d->finishWithError(*c.error);
        } else {
            d->finish();
        }
        drain();
        EXPECT_EQ(sounds, c.expected) << c.name;
        // An ASSERT, because front() on an empty vector is undefined.
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front(), "tile:state 5") << c.name << ": the observers are told in every case";
    }
}

TEST_F(ProgressManagerTest, NoStateButFinishedEverPlaysASound) {
    QZPrefs::playsSoundWhenDone = true;
    auto d = add("One");
    // A new download already waits to start, so that state comes last, where setting it is a real
    // change. Draining after each step has every state reported while it still holds.
    for (State s :
         {State::preparing, State::paused, State::downloading, State::processing, State::waitingToStart}) {
        d->setState(s);
        drain();
    }
    EXPECT_TRUE(sounds.empty());
}

TEST_F(ProgressManagerTest, DiskSpaceIsCheckedAtMostEveryFiveSecondsForAllDownloads) {
    auto first = add("First");
    auto second = add("Second");
    first->setFile(storage->path() / "media" / "first.mp4");
    second->setFile(storage->path() / "media" / "second.mp4");
    first->setState(State::downloading);
    second->setState(State::downloading);
    // The state reports arrive here and must not count as checks; only the progress report that
    // follows makes the first one.
    drain();

    first->setFraction(0.1);
    drain();
    ASSERT_EQ(diskChecks.size(), 1u) << "the first check is never held back";
    // The check is made for the folder that holds the file, passed as a directory URL, and not for
    // the file itself.
    EXPECT_EQ(diskChecks[0].folder, foundation::URL::fileURL(storage->path() / "media", true));
    EXPECT_EQ(diskChecks[0].title, "First");
    EXPECT_EQ(diskChecks[0].cacheAge, 0);

    // Three seconds after the first check the report is held back, although it comes from another
    // download. Two more make five, and the limit is inclusive: a report at exactly five seconds
    // is checked again, for the download that sent it.
    advance(3);
    second->setFraction(0.2);
    drain();
    EXPECT_EQ(diskChecks.size(), 1u) << "one timestamp for the whole manager";

    advance(2);
    second->setFraction(0.3);
    drain();
    ASSERT_EQ(diskChecks.size(), 2u);
    EXPECT_EQ(diskChecks[1].title, "Second");
}

TEST_F(ProgressManagerTest, OnlyARunningDownloadWithAFileIsChecked) {
    // Each of these three downloads misses one condition: the first is processing and not
    // downloading, the second produces no file although it has a path, and the third has no path
    // yet.
    auto postProcessing = add("Converting");
    postProcessing->setFile(storage->path() / "a.mp4");
    postProcessing->setState(State::processing);
    auto noFileOfItsOwn = add("Stream to player");
    noFileOfItsOwn->producesAFile = false;
    noFileOfItsOwn->setFile(storage->path() / "b.mp4");
    noFileOfItsOwn->setState(State::downloading);
    auto withoutFile = add("Not yet named");
    withoutFile->setState(State::downloading);
    drain();
    // Kept to show that a report which does not qualify leaves the time of the last check alone.
    // If it moved that time, it would delay the check of a download that does qualify.
    auto before = manager->lastDiskSpaceCheck();

    for (auto& d : {postProcessing, noFileOfItsOwn, withoutFile}) {
        d->setFraction(0.5);
        drain();
    }
    EXPECT_TRUE(diskChecks.empty());
    EXPECT_EQ(manager->lastDiskSpaceCheck(), before) << "a download in state 4 never moves the timestamp";

    // A download that gets its file is checked at once.
    withoutFile->setFile(storage->path() / "c.mp4");
    // No advance() is needed here, because the reports refused above have not used up the five
    // seconds.
    withoutFile->setFraction(0.6);
    drain();
    EXPECT_EQ(diskChecks.size(), 1u);
}

TEST_F(ProgressManagerTest, CriticallyLowSpaceStopsALiveRecordingOnly) {
    diskAnswer = QZProgressManager::kDiskSpaceCriticallyLow;
    auto live = add("Live");
    live->setLiveStream(true);
    live->setFile(storage->path() / "live.ts");
    live->setState(State::downloading);
    auto ordinary = add("Ordinary");
    ordinary->setLiveStream(false);
    ordinary->setFile(storage->path() / "ordinary.mp4");
    ordinary->setState(State::downloading);
    drain();

    // This report is checked and gets the critical answer too, yet the download goes on, as it is
    // not a live stream.
    ordinary->setFraction(0.5);
    drain();
    EXPECT_EQ(ordinary->state(), State::downloading);

    // The ordinary download has just used the shared time limit. Without these five seconds the
    // live one would not be checked at all and would keep running.
    advance(5);
    live->setFraction(0.5);
    drain();
    // The manager ends the recording itself, and it finishes with the error "cancelled", not as a
    // plain success.
    EXPECT_EQ(live->state(), State::finished);
    ASSERT_TRUE(live->error());
    EXPECT_EQ(live->error()->code, Code::cancelled);

    diskAnswer = 1;
    // Time has to pass again so that the answer 1 is really asked for; otherwise the recording
    // would go on merely because no check took place.
    advance(5);
    auto another = add("Another live");
    another->setLiveStream(true);
    another->setFile(storage->path() / "another.ts");
    another->setState(State::downloading);
    another->setFraction(0.5);
    drain();
    EXPECT_EQ(another->state(), State::downloading) << "only the answer 2 ends a recording";
}

TEST_F(ProgressManagerTest, TheManagerBecomesTheDelegateOfItsQueue) {
    // Compares identity: the queue must point to this very manager, since its reports reach the
    // observers in the tests above through that link.
    EXPECT_EQ(engine->delegate(), manager);
}
