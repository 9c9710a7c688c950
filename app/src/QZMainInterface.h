#pragma once
// The main interface, built in code the way the interface file is loaded:
// first the application delegate (whose creation restores the saved queue),
// then the main window with its views and menus, then the main window's
// queue controller (which finds the restored queue), then the outlets, and
// last every object's awakeFromNib(). Nothing is shown yet: launch does that.
#include "app/src/QZAppDelegate.h"

#include "platform/appkit/Button.h"
#include "platform/appkit/Menu.h"
#include "platform/appkit/TextField.h"
#include "platform/appkit/View.h"
#include "platform/appkit/VisualEffectView.h"
#include "platform/foundation/URL.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class HMDropZoneView;
class HMTooltipButton;
class QZCollectionView;
class QZMainWindow;
class QZMainWindowQueueManager;

struct QZMainInterface {
    std::shared_ptr<QZAppDelegate> delegate;
    std::shared_ptr<QZMainWindow> window;
    std::shared_ptr<QZMainWindowQueueManager> queueManager;

    std::shared_ptr<appkit::Menu> mainMenu;
    std::shared_ptr<appkit::MenuItem> internalMenuItem;
    std::shared_ptr<appkit::Menu> settingsMenu;
    std::shared_ptr<appkit::MenuItem> sendToMorphelPostprocessingMenuItem;

    std::shared_ptr<HMDropZoneView> canvas;
    std::shared_ptr<QZCollectionView> collectionView;
    std::shared_ptr<appkit::VisualEffectView> statusBarView;
    std::shared_ptr<appkit::TextField> statisticsLabel;
    std::shared_ptr<HMTooltipButton> loadFromPasteboardButton;
    std::shared_ptr<appkit::Button> historyButton;
    std::shared_ptr<appkit::Button> searchButton;
    std::shared_ptr<appkit::Button> supportButton;
    std::shared_ptr<appkit::Button> settingsButton;
};

struct QZMainInterfaceOptions {
    // Where the kits keep the crash marker (tests); the default place otherwise.
    std::optional<std::filesystem::path> crashMarkerFile;
    // Runs after the delegate was made and before the first window is (tests
    // look at what the delegate's creation did by then).
    std::function<void()> willCreateMainWindow;
};

// Tags of the settings menu's items: post-processing choices are 101 plus
// the preference's raw value; quality choices carry the quality's raw value.
inline constexpr std::int64_t kPostprocessingMenuItemTagBase = QZAppDelegate::kFirstPostprocessingTag;

// Builds the interface; the shared application gets its main menu.
[[nodiscard]] QZMainInterface QZLoadMainInterface(const QZMainInterfaceOptions& options = {});

// Hands the application to the delegate and runs its launch: will finish,
// the opened links, did finish, and an untitled file when nothing was opened.
void QZLaunchApplication(const QZMainInterface& interface,
                         const std::vector<foundation::URL>& urlsToOpen = {});
