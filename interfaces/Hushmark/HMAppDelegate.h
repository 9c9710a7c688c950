#pragma once
// The base of the application delegate: the main-window outlet, the kits'
// launch and terminate handlers, and the crash bookkeeping. Creating the
// delegate records the launch (HMCrashBookkeeping), so a subclass's own
// start-up work already reads this launch's QZPrefs::lastLaunchDidCrash and
// QZPrefs::numberOfConsecutiveCrashes; terminating the application records a
// clean end (through the application's will-terminate notification, so a
// subclass that overrides applicationWillTerminate() need not call the base).
#include "interfaces/Hushmark/HMCrashBookkeeping.h"

#include "platform/appkit/Application.h"
#include "platform/appkit/Window.h"
#include "platform/foundation/NotificationCenter.h"

#include <filesystem>
#include <memory>

class HMAppDelegate : public appkit::ApplicationDelegate {
public:
    HMAppDelegate();
    // With the marker somewhere else (tests).
    explicit HMAppDelegate(std::filesystem::path crashMarkerFile);
    ~HMAppDelegate() override;
    HMAppDelegate(const HMAppDelegate&) = delete;
    HMAppDelegate& operator=(const HMAppDelegate&) = delete;

    // The main window (a weak outlet).
    [[nodiscard]] std::shared_ptr<appkit::Window> window() const { return _window.lock(); }
    void setWindow(std::weak_ptr<appkit::Window> window) { _window = std::move(window); }

    // What the bookkeeping found when this delegate was made.
    [[nodiscard]] const HMCrashBookkeeping::LaunchRecord& launchRecord() const { return _launchRecord; }
    [[nodiscard]] HMCrashBookkeeping& crashBookkeeping() { return _crashes; }

    void applicationDidFinishLaunching(appkit::Application& application) override;
    // The kits keep nothing from quitting: terminate now.
    appkit::TerminateReply applicationShouldTerminate(appkit::Application& application) override;
    void applicationWillTerminate(appkit::Application& application) override;

private:
    std::weak_ptr<appkit::Window> _window;
    HMCrashBookkeeping _crashes;
    HMCrashBookkeeping::LaunchRecord _launchRecord;
    foundation::NotificationCenter::Token _willTerminate;
};
