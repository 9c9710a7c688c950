/*
 * Gives both custom-integrations panes their name, their import step and a console window. An
 * import goes from the file through the shared registry to disk, and then to the
 * integrationWasImported hook of the pane. The console is independent of any pane instance: its
 * windows are owned by a list in this file, and show() reuses one that is already open.
 */
#include "app/src/ui/preferences/custom_integrations/QZCustomIntegrationsPreferencesBaseViewController.h"

#include "interfaces/KestroCore/CustomIntegration.h"
#include "interfaces/QZCore/Localized.h"

#include "platform/appkit/Alert.h"
#include "platform/appkit/Application.h"
#include "platform/appkit/Window.h"

#include <algorithm>
#include <vector>

namespace {

// Console windows the user opened; each is let go when it closes.
std::vector<std::shared_ptr<appkit::Window>>& openConsoleWindows() {
    // A function-local static is built on first use and lives until the process exits.
    static std::vector<std::shared_ptr<appkit::Window>> windows;
    return windows;
}

} // namespace

QZCustomIntegrationsPreferencesBaseViewController::QZCustomIntegrationsPreferencesBaseViewController(
    std::string nibName)
    : QZPreferencePaneViewController(std::move(nibName)) {}

std::string QZCustomIntegrationsPreferencesBaseViewController::paneName() const {
    return Localized("Custom Integrations");
}

// The registry is saved before the hook runs, so a pane that reacts to the new entry does so after
// the save call. A null result ends in a modal alert, with neither a save nor a hook call.
void QZCustomIntegrationsPreferencesBaseViewController::importIntegration(const foundation::URL& file) {
    auto registry = CustomIntegrationRegistry::shared();
    auto integration = registry->importIntegration(file);
    if (!integration) {
        auto alert = appkit::Alert::make();
        alert->setMessageText(Localized("Could not import integration."));
        alert->setInformativeText(Localized("Please verify that the file is in correct format."));
        alert->runModal();
        return;
    }
    registry->save();
    integrationWasImported(integration);
}

QZCustomIntegrationsPreferencesBaseViewController::ConsoleViewController::ConsoleViewController() {
    setTitle(Localized("Console"));
    // Same size as the content rectangle that show() gives the window.
    setPreferredContentSize({640, 400});
}

void QZCustomIntegrationsPreferencesBaseViewController::ConsoleViewController::show() {
    auto& windows = openConsoleWindows();
    // Windows that are no longer visible are released here, on the next call, so a closed console
    // stays in the list until then.
    std::erase_if(windows,
                  [](const std::shared_ptr<appkit::Window>& window) { return !window->isVisible(); });
    for (auto* window : appkit::Application::shared()->windows()) {
        // The console is recognised by the type of its content controller, so the translated title
        // plays no part.
        if (std::dynamic_pointer_cast<ConsoleViewController>(window->contentViewController())) {
            window->makeKeyAndOrderFront();
            return;
        }
    }
    auto window = std::make_shared<appkit::Window>(appkit::Rect{0, 0, 640, 400},
                                                   appkit::Window::defaultStyle() |
                                                       appkit::WindowStyle::unifiedTitleAndToolbar);
    window->setTitle(Localized("Console"));
    window->setContentViewController(std::make_shared<ConsoleViewController>());
    window->makeKeyAndOrderFront();
    // The list keeps the new window alive after the local pointer goes out of scope.
    windows.push_back(std::move(window));
}
