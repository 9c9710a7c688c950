#pragma once
// What the history tests share: a history store of the test's own (the
// shared one, under the test's private folders), a queue with a progress
// manager over it, an intake engine that records what it is handed, the
// workspace, pasteboard, notices, analytics and log recorded, dates shown in
// en_US and UTC, and a history window controller of the test's own.
#include "app/src/ui/history/QZHistoryCollectionViewItem.h"
#include "app/src/ui/history/QZHistoryWindowController.h"
#include "interfaces/Hushmark/HMAnalytics.h"
#include "interfaces/KestroCore/QZCompletedDownloadsController.h"
#include "interfaces/QZCoreUI/QZSystemNotificationCenter.h"
#include "tests/app/src/ui/support/QueueTestSupport.h"
#include "tests/app/src/ui/util/intake/IntakeTestSupport.h"

#include "platform/appkit/RecordingWorkspaceBackend.h"
#include "platform/appkit/Workspace.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Log.h"

#include <memory>
#include <string>
#include <vector>

namespace historytest {

using Record = std::shared_ptr<QZCompletedDownload>;

inline Record makeRecord(const std::string& title, double date, std::optional<std::string> page) {
    auto record = std::make_shared<QZCompletedDownload>();
    record->title = title;
    record->date = foundation::Date(date);
    record->originalWebSiteURLString = std::move(page);
    return record;
}

inline std::vector<std::string> titles(const std::vector<Record>& records) {
    std::vector<std::string> out;
    for (const auto& record : records) {
        out.push_back(record->title);
    }
    return out;
}

class HistoryTest : public queuetest::ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        QZCompletedDownloadsController::resetSharedForTesting();
        store = QZCompletedDownloadsController::shared();
        intake = std::make_shared<intaketest::RecordingEngine>();
        QZIntakeEngine::install(intake);
        appkit::Workspace::resetForTesting();
        QZSystemNotificationCenter::resetSharedForTesting();
        HMAnalytics::resetSharedForTesting();
        appkit::Event::setCurrentModifierFlags(appkit::EventModifierFlags::none);
        foundation::DateFormatter::setLocaleAndTimeZoneForTesting("en_US", "UTC");
        log = std::make_unique<foundation::log::Capture>();
    }

    void TearDown() override {
        if (history && history->isWindowLoaded()) {
            history->window()->close();
        }
        history.reset();
        drain();
        appkit::Event::setCurrentModifierFlags(appkit::EventModifierFlags::none);
        QZIntakeEngine::install(nullptr);
        store.reset();
        QZCompletedDownloadsController::resetSharedForTesting();
        log.reset();
        ProgressTest::TearDown();
    }

    // A saved record, with every report let in.
    Record addRecord(const std::string& title, double date, std::optional<std::string> page = std::nullopt) {
        if (!page) {
            page = "https://site.example/" + std::to_string(static_cast<long long>(date));
        }
        auto record = store->addCompletedDownload(makeRecord(title, date, std::move(page)));
        drain();
        return record;
    }

    // The test's window controller, with its window loaded.
    QZHistoryWindowController& window() {
        if (!history) {
            history = QZHistoryWindowController::make(manager);
            history->showWindow();
            drain();
        }
        return *history;
    }
    std::vector<std::string> shownTitles() { return titles(window().arrangedObjects()); }
    std::shared_ptr<QZHistoryCollectionViewItem> tile(long item) {
        return std::dynamic_pointer_cast<QZHistoryCollectionViewItem>(
            window().collectionView()->item({0, item}));
    }
    appkit::IndexPathSet selection() { return window().collectionView()->selectionIndexPaths(); }
    // The tiles whose outline shows, by item number.
    std::vector<long> outlined() {
        std::vector<long> out;
        auto view = window().collectionView();
        for (long i = 0; i < view->numberOfItemsInSection(0); ++i) {
            if (auto t = tile(i); t && t->selectionView()->isSelected) {
                out.push_back(i);
            }
        }
        return out;
    }
    // A click in the middle of tile `item` with `flags` held, as the window delivers it.
    void click(long item, appkit::EventModifierFlags flags = appkit::EventModifierFlags::none) {
        auto t = tile(item);
        ASSERT_TRUE(t) << "no tile " << item;
        const auto& outline = *t->selectionView();
        const appkit::Rect b = outline.bounds();
        const appkit::Point middle =
            outline.convertToView(appkit::Point{b.width() / 2, b.height() / 2}, nullptr);
        ASSERT_EQ(window().window()->frameView().hitTest(middle), &outline);
        appkit::Event::setCurrentModifierFlags(flags);
        auto* w = window().window().get();
        w->sendEvent(appkit::Event::mouse(appkit::EventType::leftMouseDown, middle, w));
        w->sendEvent(appkit::Event::mouse(appkit::EventType::leftMouseUp, middle, w));
        appkit::Event::setCurrentModifierFlags(appkit::EventModifierFlags::none);
    }
    void search(const std::string& text) {
        window().searchField()->typeText(text);
        drain();
    }

    std::shared_ptr<QZCompletedDownloadsController> store;
    std::shared_ptr<intaketest::RecordingEngine> intake;
    std::unique_ptr<foundation::log::Capture> log;
    std::shared_ptr<QZHistoryWindowController> history;
};

} // namespace historytest
