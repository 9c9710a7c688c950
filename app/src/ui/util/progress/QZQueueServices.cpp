/*
 * Defines the process-wide handler slots, all empty at first, and the reset that empties them
 * again so that one test's handlers do not reach the next.
 */
#include "app/src/ui/util/progress/QZQueueServices.h"

// Calling an empty std::function throws std::bad_function_call, so callers go through
// handOverPasteboard(), run() or debugMenu(), which test the slot first.
QZQueueServices::PasteboardHandler QZQueueServices::handlePasteboardContent;
QZQueueServices::Command QZQueueServices::openLinksSheet;
QZQueueServices::Command QZQueueServices::showHistory;
QZQueueServices::Command QZQueueServices::showUserGuidedExtraction;
QZQueueServices::Command QZQueueServices::delayedStart;
QZQueueServices::Command QZQueueServices::clearInactiveDownloads;
QZQueueServices::Command QZQueueServices::importFromFile;
QZQueueServices::Command QZQueueServices::showPreferences;
QZQueueServices::Command QZQueueServices::checkForUpdates;
QZQueueServices::Command QZQueueServices::showReleaseNotes;
QZQueueServices::Command QZQueueServices::showHelp;
QZQueueServices::Command QZQueueServices::showSupport;
QZQueueServices::Command QZQueueServices::showLoginBrowser;
QZQueueServices::Command QZQueueServices::aboutKestro;
std::function<std::shared_ptr<appkit::Menu>()> QZQueueServices::createDebugMenu;

void QZQueueServices::resetForTesting() {
    handlePasteboardContent = {};
    createDebugMenu = {};
    // The slots are listed by hand: a Command left out of this list would keep its handler after a
    // reset.
    for (Command* c : {&openLinksSheet, &showHistory, &showUserGuidedExtraction, &delayedStart,
                       &clearInactiveDownloads, &importFromFile, &showPreferences, &checkForUpdates,
                       &showReleaseNotes, &showHelp, &showSupport, &showLoginBrowser, &aboutKestro}) {
        *c = {};
    }
}
