#pragma once
// The main window's queue as the interface builds it: a window with the queue
// (a collection view in a scroll view), the drop zone, the support button and
// the loading indicator, driven by a main-window queue controller over the
// test's queue. Every outside effect is recorded: power assertions, sleep,
// announcements, the music library, the Dock tile, notices, the suppressed
// actions log, the history store, and the two calls to the application
// delegate.
#include "app/src/ui/dock/QZKestroDockProgress.h"
#include "app/src/ui/guided_extraction/QZGuidedExtractionWindowController.h"
#include "app/src/ui/main_window/QZCollectionView.h"
#include "app/src/ui/main_window/QZMainWindow.h"
#include "app/src/ui/main_window/QZMainWindowQueueManager.h"
#include "app/src/ui/preferences/custom_integrations/CustomIntegrationOnlineRegistryBrowserViewController.h"
#include "app/src/ui/touch_bar/QZTouchBarController.h"
#include "tests/app/src/ui/support/QueueTestSupport.h"

#include "interfaces/Hushmark/HMAnalytics.h"
#include "interfaces/Hushmark/HMSupportDialogWindowController.h"
#include "interfaces/KestroCore/QZCompletedDownloadsController.h"
#include "interfaces/KestroCore/SuppressedActionsLogManager.h"
#include "interfaces/QZCoreUI/QZDockTile.h"
#include "interfaces/QZCoreUI/QZPowerAssertion.h"
#include "interfaces/QZCoreUI/QZPreferencePanesWindowController.h"
#include "interfaces/QZCoreUI/QZSystemNotificationCenter.h"
#include "interfaces/QZCoreUI/QZTextPopover.h"
#include "interfaces/QZCoreUI/QZView.h"
#include "interfaces/QZCoreUI/QZViewAnimation.h"

#include "platform/accessibility/Accessibility.h"
#include "platform/appkit/ScrollView.h"
#include "platform/medialibrary/MediaLibrary.h"
#include "platform/power/RecordingSleepBackend.h"
#include "tests/support/LoopbackHTTPServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace mainqueuetest {

using State = QZDownloader::State;
using queuetest::FakeDownloader;

// The application's drop zone and queue view take the keyboard focus; these
// stand in for them so the focus moves can be seen.
class FocusableDropZone final : public HMDropZoneView {
public:
    using HMDropZoneView::HMDropZoneView;
    [[nodiscard]] bool acceptsFirstResponder() const override { return true; }
};
class FocusableCollectionView final : public QZCollectionView {
public:
    using QZCollectionView::QZCollectionView;
    [[nodiscard]] bool acceptsFirstResponder() const override { return true; }
};

class MainQueueTest : public queuetest::ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        resetShared();
        assertions = std::make_shared<QZRecordingPowerAssertionBackend>();
        QZPowerAssertion::setBackend(assertions);
        announcements = accessibility::RecordingAnnouncementBackend::install();
        sleepRecorder = power::RecordingSleepBackend::install();
        library = medialibrary::UnavailableMediaLibraryBackend::install();
        QZKestroDockProgress::kestroDockIconProgress()->setProgressValue(0);
        QZProgressManager::noteApplicationDelegatePublished(true);
        QZMainWindowQueueManager::applicationDelegate.scheduleNotification =
            [this](const std::shared_ptr<QZDownloader>& d) { notified.push_back(d); };
        QZMainWindowQueueManager::applicationDelegate.askForRatings = [this] { ++ratingRequests; };

        window = std::make_shared<QZMainWindow>(appkit::Rect{0, 0, 1000, 600});
        window->awakeFromNib();
        scrollView = std::make_shared<appkit::ScrollView>(appkit::Rect{0, 36, 1000, 564});
        collection = std::make_shared<FocusableCollectionView>(appkit::Rect{0, 0, 1000, 564});
        collection->setIdentifier("queue");
        layout = std::make_shared<QZQueueManagerBase::Layout>();
        collection->setCollectionViewLayout(layout);
        layout->awakeFromNib();
        scrollView->setDocumentView(collection);
        window->contentView()->addSubview(scrollView);
        canvas = std::make_shared<FocusableDropZone>(appkit::Rect{0, 36, 1000, 564});
        window->contentView()->addSubview(canvas);
        supportButton = appkit::Button::make("Support");
        supportButton->setFrame({956, 6, 36, 24});
        window->contentView()->addSubview(supportButton);
        indicator = std::make_shared<QZView>(appkit::Rect{800, 570, 200, 30});
        indicator->setHidden(true);
        spinner = std::make_shared<appkit::ProgressIndicator>(appkit::Rect{4, 4, 20, 20});
        indicatorLabel = appkit::TextField::labelWithString("Loading...");
        indicator->addSubview(spinner);
        indicator->addSubview(indicatorLabel);
        window->contentView()->addSubview(indicator);
        queue = makeQueue();
    }

    void TearDown() override {
        if (server) {
            server->stop();
        }
        waitForLinkProcessing();
        queue.reset();
        QZMainWindowQueueManager::applicationDelegate = {};
        resetShared();
        ProgressTest::TearDown();
    }

    static void resetShared() {
        QZTouchBarController::resetSharedForTesting();
        QZDockTile::resetSharedForTesting();
        QZPowerAssertion::resetForTesting();
        QZTextPopover::resetForTesting();
        QZSystemNotificationCenter::resetSharedForTesting();
        QZPreferencePanesWindowController::resetSharedForTesting();
        HMAnalytics::resetSharedForTesting();
        HMSupportDialogWindowController::resetSharedForTesting();
        SuppressedActionsLogManager::resetSharedForTesting();
        QZCompletedDownloadsController::resetSharedForTesting();
        CustomIntegrationOnlineRegistryBrowserViewController::resetForTesting();
        QZGuidedExtractionWindowController::_shared.reset();
        setMarketEntries({});
        accessibility::Accessibility::resetForTesting();
        power::PowerManagement::resetForTesting();
        medialibrary::MediaLibrary::resetForTesting();
    }

    static void setMarketEntries(std::vector<CustomIntegrationsOnlineRegistry::Entry> entries) {
        auto registry = CustomIntegrationsOnlineRegistry::shared();
        registry->setFetcher([entries] { return CustomIntegrationsOnlineRegistry::Result(entries); });
        registry->reload({});
        registry->setFetcher({});
        drain();
    }

    std::shared_ptr<QZMainWindowQueueManager> makeQueue() {
        auto q = QZQueueManagerBase::create<QZMainWindowQueueManager>(manager);
        q->collectionView = collection;
        q->window = window;
        q->_canvas = canvas;
        q->_supportButton = supportButton;
        q->_windowLoadingIndicatorView = indicator;
        q->_loadingIndicatorView = spinner;
        q->_loadingIndicatorLabel = indicatorLabel;
        q->awakeFromNib();
        return q;
    }

    // A web page on a loopback server that no downloader claims; its answer
    // waits `delay` real seconds, so link processing lasts at least that long.
    foundation::URL unsupportedPage(double delay = 0) {
        if (!server) {
            server = std::make_unique<testsupport::LoopbackHTTPServer>();
            server->route("/page", [](const testsupport::LoopbackHTTPServer::Request&) {
                return testsupport::LoopbackHTTPServer::Response::text("<html></html>", 200, "text/html");
            });
            server->route("/slow", [](const testsupport::LoopbackHTTPServer::Request&) {
                auto response =
                    testsupport::LoopbackHTTPServer::Response::text("<html></html>", 200, "text/html");
                response.delayBeforeHeaders = 2;
                return response;
            });
            server->start();
        }
        return *foundation::URL::make(server->url(delay > 0 ? "/slow" : "/page"));
    }
    void waitForLinkProcessing() {
        foundation::RunLoop::main().runUntil([&] { return !engine->isProcessingLinks(); }, 20);
        drain();
    }

    [[nodiscard]] std::string badge() const { return QZDockTile::shared().badgeLabel(); }
    [[nodiscard]] static double dockProgress() {
        return QZKestroDockProgress::kestroDockIconProgress()->progressValue();
    }
    [[nodiscard]] std::size_t heldAssertions() const { return assertions->heldCount(); }
    [[nodiscard]] HMDropZoneView::Mode mode() const { return canvas->mode(); }
    [[nodiscard]] static std::shared_ptr<QZGuidedExtractionWindowController> guidedExtraction() {
        return QZGuidedExtractionWindowController::_shared;
    }

    std::shared_ptr<QZMainWindow> window;
    std::shared_ptr<appkit::ScrollView> scrollView;
    std::shared_ptr<QZCollectionView> collection;
    std::shared_ptr<QZQueueManagerBase::Layout> layout;
    std::shared_ptr<HMDropZoneView> canvas;
    std::shared_ptr<appkit::Button> supportButton;
    std::shared_ptr<QZView> indicator;
    std::shared_ptr<appkit::ProgressIndicator> spinner;
    std::shared_ptr<appkit::TextField> indicatorLabel;
    std::shared_ptr<QZMainWindowQueueManager> queue;
    std::unique_ptr<testsupport::LoopbackHTTPServer> server;

    std::shared_ptr<QZRecordingPowerAssertionBackend> assertions;
    std::shared_ptr<accessibility::RecordingAnnouncementBackend> announcements;
    std::shared_ptr<power::RecordingSleepBackend> sleepRecorder;
    std::shared_ptr<medialibrary::UnavailableMediaLibraryBackend> library;
    std::vector<std::shared_ptr<QZDownloader>> notified;
    int ratingRequests = 0;
};

} // namespace mainqueuetest
