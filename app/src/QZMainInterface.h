#pragma once
// The main interface, built in code the way the interface file is loaded:
// first the application delegate (whose creation restores the saved queue),
// then the main window with its views (QZMainWindowContentView) and menus
// (QZMainMenu), then the main window's queue controller (which finds the
// restored queue), then the outlets, and last every object's awakeFromNib().
// Nothing is shown yet: launch does that. The program and the tests build
// the interface with this one function.
#include "app/src/QZAppDelegate.h"

#include "platform/appkit/Menu.h"
#include "platform/appkit/MenuItem.h"
#include "platform/foundation/URL.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QZMainWindow;
class QZMainWindowContentView;
class QZMainWindowQueueManager;

struct QZMainInterface {
    std::shared_ptr<QZAppDelegate> delegate;
    std::shared_ptr<QZMainWindow> window;
    std::shared_ptr<QZMainWindowQueueManager> queueManager;

    std::shared_ptr<appkit::Menu> mainMenu;
    std::shared_ptr<appkit::MenuItem> internalMenuItem;
    std::shared_ptr<appkit::Menu> settingsMenu;
    std::shared_ptr<appkit::MenuItem> sendToMorphelPostprocessingMenuItem;

    // The main window's views (drop zone, queue, bars, buttons, indicator).
    std::shared_ptr<QZMainWindowContentView> contentView;
};

struct QZMainInterfaceOptions {
    // Where the kits keep the crash marker (tests); the default place otherwise.
    std::optional<std::filesystem::path> crashMarkerFile;
    // Runs after the delegate was made and before the first window is (tests
    // look at what the delegate's creation did by then).
    std::function<void()> willCreateMainWindow;
};

// Builds the interface; the shared application gets its main menu.
[[nodiscard]] QZMainInterface QZLoadMainInterface(const QZMainInterfaceOptions& options = {});

// Hands the application to the delegate and runs its launch: will finish,
// the opened links, did finish, and an untitled file when nothing was opened.
void QZLaunchApplication(const QZMainInterface& interface,
                         const std::vector<foundation::URL>& urlsToOpen = {});
