#pragma once
// What the queue views, the menu-bar item and the popover ask of the rest of
// the application: the intake gate for dropped and pasted links, the
// open-links sheet, the history and guided-extraction windows and the
// commands of the application delegate. The application shell installs the
// real handlers at start-up (the intake gate installs
// QZDragOperationProcessor().handlePasteboardContent(in:)); until then each
// one does nothing and answers false, so a view built before the shell (or in
// a test) stays harmless.
#include "platform/appkit/Menu.h"
#include "platform/appkit/Pasteboard.h"

#include <functional>
#include <memory>

class QZQueueServices final {
public:
    using PasteboardHandler = std::function<bool(appkit::Pasteboard&)>;
    using Command = std::function<void()>;

    // QZDragOperationProcessor().handlePasteboardContent(in:): whether links were taken.
    static PasteboardHandler handlePasteboardContent;
    // The open-links sheet with an empty text, as a sheet of the main window.
    static Command openLinksSheet;
    // QZHistoryWindowController.shared.showWindow(nil)
    static Command showHistory;
    // QZGuidedExtractionWindowController.show()
    static Command showUserGuidedExtraction;
    // The application delegate's commands that the popover's menu offers.
    static Command delayedStart;
    static Command clearInactiveDownloads;
    static Command importFromFile;
    static Command showPreferences;
    static Command checkForUpdates;
    static Command showReleaseNotes;
    static Command showHelp;
    static Command showSupport;
    static Command showLoginBrowser;
    static Command aboutKestro;
    // QZDebugLog.createDebugMenu(): the kit's debug menu (an empty one until installed).
    static std::function<std::shared_ptr<appkit::Menu>()> createDebugMenu;

    // Hands the pasteboard to the intake gate; false when none is installed.
    static bool handOverPasteboard(appkit::Pasteboard& pasteboard) {
        return handlePasteboardContent ? handlePasteboardContent(pasteboard) : false;
    }
    [[nodiscard]] static std::shared_ptr<appkit::Menu> debugMenu() {
        auto menu = createDebugMenu ? createDebugMenu() : nullptr;
        return menu ? menu : appkit::Menu::make("Debug");
    }
    static void run(const Command& command) {
        if (command) {
            command();
        }
    }
    // Puts every handler back to nothing (tests).
    static void resetForTesting();

    QZQueueServices() = delete;
};
