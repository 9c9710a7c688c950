#include "app/src/ui/preferences/QZBrowserExtensionsController.h"

#include "interfaces/QZCore/Localized.h"

QZBrowserExtensionsController::QZBrowserExtensionsController()
    : QZPreferencePaneViewController("QZBrowserExtensionsController") {}

std::string QZBrowserExtensionsController::paneName() const {
    return Localized("Browser Extensions");
}
