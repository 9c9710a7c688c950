/*
 * Builds two menus whose items carry their actions as closures. In the main menu, delegate
 * commands go through send(), window commands act on the key window, and a few items call the
 * application, the services or the queue directly. The settings menu works by tags: its items pass
 * themselves to one delegate setter per group, and the tag holds the choice. Both functions
 * return, beside the menu, pointers to the parts that the caller still has to hand on.
 */
#include "app/src/QZMainMenu.h"

#include "app/src/ui/main_window/QZMainWindowQueueManager.h"
#include "app/src/ui/util/progress/QZQueueServices.h"

#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/QZCore/Localized.h"

#include "platform/appkit/Application.h"
#include "platform/appkit/Window.h"

#include <string>
#include <utility>

namespace {

using Command = void (QZAppDelegate::*)(const void* sender);

// A menu item's action that sends `command` to the delegate, with the item as sender.
appkit::MenuItem::Action send(const std::weak_ptr<QZAppDelegate>& weakDelegate, Command command) {
    // The weak pointer is captured by copy, since the item lives longer than the reference passed
    // in. After the delegate is gone, the item does nothing.
    return [weakDelegate, command](appkit::MenuItem& item) {
        if (auto delegate = weakDelegate.lock()) {
            ((*delegate).*command)(&item);
        }
    };
}

// The window the keyboard is in, where the window commands act.
appkit::Window* keyWindow() {
    // Null while no window takes the keyboard, so callers check it at each use and keep no
    // pointer.
    return appkit::Application::shared()->keyWindow();
}

} // namespace

QZMainMenu::Made QZMainMenu::makeMainMenu(const std::weak_ptr<QZAppDelegate>& weakDelegate) {
    Made made;
    made.menu = appkit::Menu::make();
    auto& mainMenu = *made.menu;
    // The title names both the item in the menu bar and the menu itself. The menu is attached
    // while still empty; items added later show up because the caller fills the same object.
    auto submenu = [&](const std::string& title) {
        auto menu = appkit::Menu::make(Localized(title));
        mainMenu.addItem(Localized(title))->setSubmenu(menu);
        return menu;
    };
    // Call sites give the unlocalized title, which is translated here; passing one already
    // localized would look it up twice.
    auto add = [&](appkit::Menu& menu, const char* title, const char* actionName, Command command,
                   std::string key = {}) {
        return menu.addItem(Localized(title), actionName, send(weakDelegate, command), std::move(key));
    };
    // Commands of the window in front: offered only while there is one.
    auto addWindowCommand = [](appkit::Menu& menu, const char* title, const char* actionName,
                               void (*command)(appkit::Window&), std::string key) {
        // The command is a plain function pointer, so the lambdas given for it can't capture
        // anything, and the window comes in as an argument. The action looks the key window up
        // again because it can change after the validator ran.
        auto item = menu.addItem(
            Localized(title), actionName,
            [command](appkit::MenuItem&) {
                if (auto* window = keyWindow()) {
                    command(*window);
                }
            },
            std::move(key));
        item->setValidator([](appkit::MenuItem&) { return keyWindow() != nullptr; });
        return item;
    };

    auto application = submenu("Kestro");
    add(*application, "About Kestro", "showAboutWindow:", &QZAppDelegate::showAboutWindow);
    application->addSeparator();
    add(*application, "Settings...", "showPreferences:", &QZAppDelegate::showPreferences, ",");
    add(*application, "Check for Updates...", "checkForUpdates:", &QZAppDelegate::checkForUpdates);
    application->addSeparator();
    application->addItem(
        Localized("Quit Kestro"),
        "terminate:", [](appkit::MenuItem&) { appkit::Application::shared()->terminate(); }, "q");

    auto file = submenu("File");
    file->addItem(
        Localized("Open Links..."), "showOpenLinksSheet:",
        [](appkit::MenuItem&) { QZQueueServices::run(QZQueueServices::openLinksSheet); }, "o");
    file->addItem(Localized("Add From Pasteboard"), "loadFromPasteboard:", [weakDelegate](appkit::MenuItem&) {
        // The menu is built before QZLoadMainInterface() sets the delegate's queueManager, so the
        // queue is looked up at each click. A missing delegate or queue makes the click do
        // nothing.
        auto delegate = weakDelegate.lock();
        if (delegate && delegate->queueManager) {
            delegate->queueManager->loadFromPasteboard();
        }
    });
    file->addSeparator();
    add(*file, "Import From File...", "importFromFile:", &QZAppDelegate::importFromFile);
    add(*file, "Import Safari Reading List...",
        "importLinksFromSafariReadingList:", &QZAppDelegate::importLinksFromSafariReadingList);
    file->addSeparator();
    addWindowCommand(
        *file, "Close Window", kCloseWindowAction, [](appkit::Window& window) { window.performClose(); },
        "w");

    // Paste goes to the window in front, which decides what it means: the
    // main window queues the links, other windows do with it what they do.
    auto edit = submenu("Edit");
    addWindowCommand(
        *edit, "Paste", kPasteAction, [](appkit::Window& window) { window.performPaste(); }, "v");

    auto downloads = submenu("Downloads");
    add(*downloads, "Start", "start:", &QZAppDelegate::start);
    add(*downloads, "Pause All", "pauseAllDownloaders:", &QZAppDelegate::pauseAllDownloaders);
    add(*downloads, "Retry All", "retryAll:", &QZAppDelegate::retryAll);
    add(*downloads, "Delayed Start...", "delayedStart:", &QZAppDelegate::delayedStart);
    downloads->addSeparator();
    add(*downloads, "Clear Finished Downloads",
        "clearFinishedDownloads:", &QZAppDelegate::clearFinishedDownloads);
    add(*downloads, "Clear Inactive Downloads",
        "clearInactiveDownloads:", &QZAppDelegate::clearInactiveDownloads);
    downloads->addSeparator();
    add(*downloads, "Search...", "search:", &QZAppDelegate::search, "f");

    auto window = submenu("Window");
    add(*window, "Main Window", "showMainWindow:", &QZAppDelegate::showMainWindow);
    add(*window, "History", "showHistory:", &QZAppDelegate::showHistory);
    add(*window, "User-Guided Extraction...",
        "startUserGuidedExtraction:", &QZAppDelegate::startUserGuidedExtraction);
    add(*window, "Show Login Browser...", "showLoginDialogForURL:", &QZAppDelegate::showLoginDialogForURL);
    // Handed out so the caller can name it to the application as its Window menu; finding it again
    // by title would depend on the language.
    made.windowsMenu = window;

    auto help = submenu("Help");
    add(*help, "Kestro Support...", "showSupport:", &QZAppDelegate::showSupport);
    add(*help, "Quick Start", "showQuickStart:", &QZAppDelegate::showQuickStart);
    add(*help, "Release Notes", "showReleaseNotes:", &QZAppDelegate::showReleaseNotes);
    add(*help, "License Agreement", "openEULA:", &QZAppDelegate::openEULA);
    help->addSeparator();
    add(*help, "Rate Kestro on MacUpdate", "openMUSite:", &QZAppDelegate::openMUSite);
    add(*help, "Like Kestro on Facebook", "openFBSite:", &QZAppDelegate::openFBSite);

    // Developer tools; launch takes the item away outside debug mode.
    auto internal = appkit::Menu::make(Localized("Internal"));
    // Built without submenu(), which returns only the menu: here the top-level item itself must be
    // kept, so that it can be removed later.
    made.internalItem = mainMenu.addItem(Localized("Internal"));
    made.internalItem->setSubmenu(internal);
    add(*internal, "Debug Downloader...", "debugDownloader:", &QZAppDelegate::debugDownloader);
    add(*internal, "Custom Integrations Console",
        "showCustomIntegrationsConsole:", &QZAppDelegate::showCustomIntegrationsConsole);
    return made;
}

QZMainMenu::Settings QZMainMenu::makeSettingsMenu(const std::weak_ptr<QZAppDelegate>& weakDelegate) {
    Settings settings;
    settings.menu = appkit::Menu::make(Localized("Settings"));
    auto& menu = *settings.menu;
    // With auto-enabling on, AppKit would recompute each item's state when the menu opens and
    // overwrite what the delegate set.
    menu.setAutoenablesItems(false);
    // The table's order is the order shown. The tag comes from the enum value, so rows can be
    // moved without changing what a choice means.
    const std::pair<QZPostprocessingPreference, const char*> postprocessing[] = {
        {QZPostprocessingPreference::none, "No Post-Processing"},
        {QZPostprocessingPreference::mp4, "Convert to MP4"},
        {QZPostprocessingPreference::audio, "Extract Audio Only"},
        {QZPostprocessingPreference::morphel, "Send to Morphel"},
        {QZPostprocessingPreference::customScript, "Run Custom Script"},
    };
    for (const auto& [value, title] : postprocessing) {
        auto item = menu.addItem(Localized(title), QZAppDelegate::kSetPostprocessingOptionAction,
                                 [weakDelegate](appkit::MenuItem& sender) {
                                     if (auto delegate = weakDelegate.lock()) {
                                         delegate->setPostprocessingOption(sender);
                                     }
                                 });
        // A raw value of 2 becomes tag 101 + 2 = 103, so code that maps a tag back must subtract
        // the same base.
        item->setTag(kPostprocessingTagBase + static_cast<std::int64_t>(value));
        if (value == QZPostprocessingPreference::morphel) {
            settings.sendToMorphel = item;
        }
    }
    menu.addSeparator();
    // These tags have no base added. The action name and the setter tell this group from the one
    // above, so a tag means nothing without its action.
    for (const auto value : QZPrefs::allQualitySelectionPreferences) {
        menu.addItem(QZPrefs::localizedName(value), QZAppDelegate::kSetQualitySelectionPreferenceAction,
                     [weakDelegate](appkit::MenuItem& sender) {
                         if (auto delegate = weakDelegate.lock()) {
                             delegate->setQualitySelectionPreference(sender);
                         }
                     })
            ->setTag(static_cast<std::int64_t>(value));
    }
    return settings;
}
