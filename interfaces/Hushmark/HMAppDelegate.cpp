/*
 * Ties the crash bookkeeping to the delegate's life: construction records the launch, and both the
 * will-terminate notification and the delegate callback record the clean end.
 */
#include "interfaces/Hushmark/HMAppDelegate.h"

HMAppDelegate::HMAppDelegate() : HMAppDelegate(HMCrashBookkeeping::defaultMarkerFile()) {}

HMAppDelegate::HMAppDelegate(std::filesystem::path crashMarkerFile) : _crashes(std::move(crashMarkerFile)) {
    _launchRecord = _crashes.recordLaunch();
    _willTerminate = foundation::NotificationCenter::defaultCenter().addObserver(
        appkit::Application::willTerminateNotification, nullptr,
        [this](const foundation::Notification&) { _crashes.recordCleanTermination(); });
}

HMAppDelegate::~HMAppDelegate() = default;

void HMAppDelegate::applicationDidFinishLaunching(appkit::Application&) {}

appkit::TerminateReply HMAppDelegate::applicationShouldTerminate(appkit::Application&) {
    return appkit::TerminateReply::terminateNow;
}

void HMAppDelegate::applicationWillTerminate(appkit::Application&) {
    // The notification observer makes the same call; whichever comes second finds the marker no
    // longer owned and does nothing.
    _crashes.recordCleanTermination();
}
