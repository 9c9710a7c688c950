#pragma once
// Protects the user from a saved queue that crashes the application at every
// launch: holding Option at launch, or a run of three or more crashes, offers
// to start with an empty queue. Either way it ends by having the engine
// restore the queue (or not), so the queue is loaded before any window.
class QZLaunchQueueResetter final {
public:
    static void checkForOptionKeyHeldDownOrPreviousCrash();

    // How many crashes in a row make the reset worth offering.
    static constexpr int kConsecutiveCrashesBeforeOffer = 3;
    // After a reset the application steps back and then returns with its
    // main window, so the user sees the empty queue come up.
    static constexpr double kDeactivationDelay = 3.0;
    static constexpr double kReactivationDelay = 1.0;

    QZLaunchQueueResetter() = delete;
};
