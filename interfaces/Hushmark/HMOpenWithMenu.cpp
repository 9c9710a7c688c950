/*
 * Builds a submenu with a single item from the application the workspace names for a URL, all in
 * the constructor, so a later change of default application needs a new menu.
 */
#include "interfaces/Hushmark/HMOpenWithMenu.h"

#include "interfaces/QZCore/Localized.h"

#include "platform/appkit/Workspace.h"

HMOpenWithMenu::HMOpenWithMenu(const foundation::URL& url, std::weak_ptr<void> target, std::string actionName,
                               appkit::MenuItem::Action action)
    : appkit::Menu(Localized("Open With")), _url(url) {
    auto application = appkit::Workspace::shared().urlForApplicationToOpen(url);
    if (!application) {
        auto none = addItem(Localized("No Applications"));
        // Automatic enabling could set the item's state again, so it is turned off for the item to
        // stay disabled.
        setAutoenablesItems(false);
        none->setEnabled(false);
        return;
    }
    // An application at "Viewer.app" gives "Viewer", shown as "Viewer (default)".
    std::string name = application->deletingPathExtension().lastPathComponent();
    auto item =
        appkit::MenuItem::make(Localized("%@ (default)", name), std::move(actionName), std::move(action));
    // An expired or empty target is not set, and the item then carries just its action.
    if (!target.expired()) {
        item->setTarget(std::move(target));
    }
    item->setRepresentedObject(*application);
    addItem(item);
}

std::shared_ptr<HMOpenWithMenu> HMOpenWithMenu::make(const foundation::URL& url, std::weak_ptr<void> target,
                                                     std::string actionName,
                                                     appkit::MenuItem::Action action) {
    return std::make_shared<HMOpenWithMenu>(url, std::move(target), std::move(actionName), std::move(action));
}
