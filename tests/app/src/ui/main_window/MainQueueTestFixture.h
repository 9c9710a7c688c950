#pragma once
// The main window's queue as the program builds it (QZLoadMainInterface),
// driven by its main-window queue controller over the test's queue. Every
// outside effect is recorded: power assertions, sleep, announcements, the
// music library, the Dock tile, notices, the suppressed actions log, the
// history store, and the two calls to the application delegate.
#include "tests/app/src/ui/support/MainInterfaceTestSupport.h"

#include "interfaces/QZCoreUI/QZView.h"
#include "interfaces/QZCoreUI/QZViewAnimation.h"

#include "platform/appkit/ScrollView.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/LoopbackHTTPServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace mainqueuetest {

using State = QZDownloader::State;
using queuetest::FakeDownloader;

class MainQueueTest : public interfacetest::MainInterfaceTest {
protected:
    void SetUp() override {
        MainInterfaceTest::SetUp();
        // The guided extraction's first-run help is not what these tests watch.
        foundation::UserDefaults::standard().set(foundation::Value(true),
                                                 QZGuidedExtractionWindowController::kFirstRunKey);
        setMarketEntries({});
        takeInterface();
    }

    void TearDown() override {
        if (server) {
            server->stop();
        }
        waitForLinkProcessing();
        QZMainWindowQueueManager::applicationDelegate = {};
        setMarketEntries({});
        MainInterfaceTest::TearDown();
    }

    // Builds the interface again (a launch that finds the queue as it is now).
    void reloadInterface() {
        loadInterface();
        takeInterface();
    }

    static void setMarketEntries(std::vector<CustomIntegrationsOnlineRegistry::Entry> entries) {
        auto registry = CustomIntegrationsOnlineRegistry::shared();
        registry->setFetcher([entries] { return CustomIntegrationsOnlineRegistry::Result(entries); });
        registry->reload({});
        registry->setFetcher({});
        drain();
    }

    // The views of the loaded interface, and the two calls to the delegate recorded.
    void takeInterface() {
        scrollView = interface.contentView->scrollView;
        collection = interface.contentView->collectionView;
        layout = content->gridLayout;
        canvas = interface.contentView->canvas;
        supportButton = interface.contentView->supportButton;
        indicator = interface.contentView->loadingIndicator;
        spinner = interface.contentView->loadingSpinner;
        indicatorLabel = interface.contentView->loadingLabel;
        QZMainWindowQueueManager::applicationDelegate.scheduleNotification =
            [this](const std::shared_ptr<QZDownloader>& d) { notified.push_back(d); };
        QZMainWindowQueueManager::applicationDelegate.askForRatings = [this] { ++ratingRequests; };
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

    std::shared_ptr<appkit::ScrollView> scrollView;
    std::shared_ptr<QZCollectionView> collection;
    std::shared_ptr<QZQueueManagerBase::Layout> layout;
    std::shared_ptr<HMDropZoneView> canvas;
    std::shared_ptr<appkit::Button> supportButton;
    std::shared_ptr<QZView> indicator;
    std::shared_ptr<appkit::ProgressIndicator> spinner;
    std::shared_ptr<appkit::TextField> indicatorLabel;
    std::unique_ptr<testsupport::LoopbackHTTPServer> server;

    std::vector<std::shared_ptr<QZDownloader>> notified;
    int ratingRequests = 0;
};

} // namespace mainqueuetest
