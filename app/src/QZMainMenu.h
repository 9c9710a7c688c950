#pragma once
// The menus the main interface holds: the application's main menu (Kestro,
// File, Edit, Downloads, Window, Help and the internal developer menu) and
// the main window's settings menu. Their items send the application
// delegate's commands, with the item as sender; the delegate is held weakly.
#include "app/src/QZAppDelegate.h"

#include "platform/appkit/Menu.h"
#include "platform/appkit/MenuItem.h"

#include <cstdint>
#include <memory>

struct QZMainMenu {
    // Tags of the settings menu's items: post-processing choices are 101 plus
    // the preference's raw value; quality choices carry the quality's raw value.
    static constexpr std::int64_t kPostprocessingTagBase = QZAppDelegate::kFirstPostprocessingTag;
    static constexpr const char* kPasteAction = "paste:";
    static constexpr const char* kCloseWindowAction = "performClose:";

    struct Made {
        std::shared_ptr<appkit::Menu> menu;
        // The top-level item the delegate removes outside debug mode.
        std::shared_ptr<appkit::MenuItem> internalItem;
        // The Window menu, which lists the windows that ask to be listed.
        std::shared_ptr<appkit::Menu> windowsMenu;
    };
    [[nodiscard]] static Made makeMainMenu(const std::weak_ptr<QZAppDelegate>& delegate);

    struct Settings {
        std::shared_ptr<appkit::Menu> menu;
        // The post-processing item that hands files to the media converter.
        std::shared_ptr<appkit::MenuItem> sendToMorphel;
    };
    // The global post-processing choice and the preferred quality. The
    // items' enabled states are the delegate's, so the menu leaves them alone.
    [[nodiscard]] static Settings makeSettingsMenu(const std::weak_ptr<QZAppDelegate>& delegate);
};
