#pragma once
// A fresh application for every test of the shell: the shared application
// with a scripted presenter, the kits' shared objects forgotten, the launch
// trace recorded, and downloaders whose state a test sets by hand.
#include "app/src/QZAppDelegate.h"
#include "app/src/QZLaunchTrace.h"
#include "app/src/QZMainInterface.h"
#include "app/src/QZMainWindowContentView.h"
#include "app/src/preferences_keys/QZApplicationPreferenceKeys.h"
#include "app/src/ui/main_window/QZMainWindow.h"
#include "app/src/ui/status_bar_item/QZStatusBarItem.h"
#include "app/src/ui/util/progress/QZQueueServices.h"

#include "interfaces/Hushmark/HMPrivacyPolicyRule.h"
#include "interfaces/Hushmark/HMSupportDialogWindowController.h"
#include "interfaces/KestroCore.h"
#include "interfaces/QZCore/QZAppSetup.h"
#include "interfaces/QZCoreUI/QZPreferencePanesWindowController.h"
#include "interfaces/QZCoreUI/QZSystemNotificationCenter.h"
#include "interfaces/QZCoreUI/QZURLHandler.h"
#include "interfaces/Updating/BWUpdateProvider.h"

#include "platform/appkit/Application.h"
#include "platform/appkit/Event.h"
#include "platform/appkit/RecordingWorkspaceBackend.h"
#include "platform/appkit/ScriptedPresenter.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace shelltest {

// A downloader that stays in whatever state the test puts it.
class FakeDownloader final : public QZDownloader {
public:
    static std::shared_ptr<FakeDownloader> make(const std::string& link, State state) {
        auto d = std::shared_ptr<FakeDownloader>(new FakeDownloader(*foundation::URL::make(link)));
        d->setState(state);
        return d;
    }
    static const QZDownloaderClass& fakeClass() {
        static const QZDownloaderClass cls{"FakeDownloader", "Fake", false, false, {}, {}, {}};
        return cls;
    }
    [[nodiscard]] const QZDownloaderClass& downloaderClassInfo() const override { return fakeClass(); }
    void setState(State state) { _setState(state); }
    void setFraction(double fraction) { _setProgress({"", fraction}, {}); }
    void fail(QZError::ErrorType type) { _setError(QZError(type, "It failed.")); }
    bool prepare(std::shared_ptr<QZVideoQuality>) override { return false; }

protected:
    void _beginTransfer() override {}
    void _cancelTransfer(bool) override {}

private:
    explicit FakeDownloader(foundation::URL url) : QZDownloader(std::move(url)) {}
};

class AppShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        appkit::Application::resetSharedForTesting();
        presenter = appkit::ScriptedPresenter::install();
        workspace = appkit::RecordingWorkspaceBackend::install();
        QZAppDelegate::resetSharedForTesting();
        QZPreferencePanesWindowController::resetSharedForTesting();
        HMSupportDialogWindowController::resetSharedForTesting();
        HMPrivacyPoliciesProvider::resetForTesting();
        BWUpdateProvider::resetSharedForTesting();
        QZStatusBarItem::resetSharedForTesting();
        SuppressedActionsLogManager::resetSharedForTesting();
        QZSystemNotificationCenter::resetSharedForTesting();
        QZURLHandler::resetForTesting();
        QZQueueServices::resetForTesting();
        QZAppSetup::resetForTesting();
        QZDownloadsController::resetQueueOnLoad = false;
        foundation::ProcessInfo::processInfo().operatingSystemVersion = {14, 0, 0};
        foundation::ProcessInfo::processInfo().arguments = {"kestro"};
        // Tests that are not about them skip the one-time screens and the
        // migration (which would look at the real home folder).
        QZPrefKeys::kestro4FirstLaunch.write(true);
        QZPrefKeys::didPerformSandboxMigration.write(true);
        QZPrefs::automaticallyStartsDownloads = false;
        QZLaunchTrace::setRecorder([this](std::string_view step) { trace.emplace_back(step); });
    }

    void TearDown() override {
        QZLaunchTrace::setRecorder({});
        auto engine = QZDownloadsController::shared();
        // Links handed to the engine are worked through on its own thread;
        // let that end before the next test (or the process) goes on.
        foundation::RunLoop::main().runUntil([&] { return !engine->isProcessingLinks(); }, 30);
        engine->removeDownloaders(engine->downloaders());
        foundation::RunLoop::main().runUntilIdle();
        // As a clean quit would: the next delegate of this process must not
        // count this one as a crash.
        if (interface.delegate) {
            interface.delegate->crashBookkeeping().recordCleanTermination();
        }
        interface = {};
        QZAppDelegate::resetSharedForTesting();
        appkit::Application::resetSharedForTesting();
    }

    // Builds the main interface (the delegate's creation included).
    QZMainInterface& load(QZMainInterfaceOptions options = {}) {
        interface = QZLoadMainInterface(options);
        return interface;
    }
    // Builds the interface and launches the application.
    QZMainInterface& launch(const std::vector<foundation::URL>& urls = {}) {
        load();
        QZLaunchApplication(interface, urls);
        foundation::RunLoop::main().runUntilIdle();
        return interface;
    }

    static std::shared_ptr<appkit::Application> app() { return appkit::Application::shared(); }
    static foundation::URL url(const std::string& text) { return *foundation::URL::make(text); }

    [[nodiscard]] bool traced(const std::string& step) const {
        return std::find(trace.begin(), trace.end(), step) != trace.end();
    }
    [[nodiscard]] std::ptrdiff_t traceIndex(const std::string& step) const {
        auto it = std::find(trace.begin(), trace.end(), step);
        return it == trace.end() ? -1 : it - trace.begin();
    }

    std::shared_ptr<appkit::ScriptedPresenter> presenter;
    std::shared_ptr<appkit::RecordingWorkspaceBackend> workspace;
    QZMainInterface interface;
    std::vector<std::string> trace;
};

} // namespace shelltest
