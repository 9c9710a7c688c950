#pragma once
// The main window as the program builds it, for the tests of the queue
// views: the main interface loaded with QZLoadMainInterface over the test's
// queue (the shared progress manager of queuetest::ProgressTest), with every
// outside effect of the main queue recorded: power assertions, sleep,
// announcements, the music library and the Dock tile. The one-time screens
// and the migration are skipped, and every delegate ends as a clean quit
// would, so the next one does not count a crash.
#include "app/src/QZAppDelegate.h"
#include "app/src/QZMainInterface.h"
#include "app/src/QZMainWindowContentView.h"
#include "app/src/preferences_keys/QZApplicationPreferenceKeys.h"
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
#include "interfaces/QZCoreUI/QZURLHandler.h"

#include "platform/accessibility/Accessibility.h"
#include "platform/medialibrary/MediaLibrary.h"
#include "platform/power/RecordingSleepBackend.h"

#include <memory>

namespace interfacetest {

class MainInterfaceTest : public queuetest::ProgressTest {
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
        foundation::ProcessInfo::processInfo().arguments = {"kestro"};
        QZPrefKeys::kestro4FirstLaunch.write(true);
        QZPrefKeys::didPerformSandboxMigration.write(true);
        loadInterface();
    }

    void TearDown() override {
        unloadInterface();
        resetShared();
        foundation::ProcessInfo::processInfo().operatingSystemVersion = {14, 0, 0};
        ProgressTest::TearDown();
    }

    // Builds the main interface as the program does (again, after a test
    // changed what its set-up reads).
    void loadInterface() {
        unloadInterface();
        interface = QZLoadMainInterface();
        content = interface.contentView;
        window = interface.window;
        queue = interface.queueManager;
        QZProgressManager::noteApplicationDelegatePublished(true);
    }
    void unloadInterface() {
        queue.reset();
        window.reset();
        content.reset();
        if (interface.delegate) {
            interface.delegate->crashBookkeeping().recordCleanTermination();
        }
        interface = {};
        QZAppDelegate::resetSharedForTesting();
        QZURLHandler::resetForTesting();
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
        accessibility::Accessibility::resetForTesting();
        power::PowerManagement::resetForTesting();
        medialibrary::MediaLibrary::resetForTesting();
    }

    QZMainInterface interface;
    std::shared_ptr<QZMainWindowContentView> content;
    std::shared_ptr<QZMainWindow> window;
    std::shared_ptr<QZMainWindowQueueManager> queue;

    std::shared_ptr<QZRecordingPowerAssertionBackend> assertions;
    std::shared_ptr<accessibility::RecordingAnnouncementBackend> announcements;
    std::shared_ptr<power::RecordingSleepBackend> sleepRecorder;
    std::shared_ptr<medialibrary::UnavailableMediaLibraryBackend> library;
};

} // namespace interfacetest
