/*
 * Shows the welcome window modally and records that it was shown. presentIfNecessary decides from
 * the stored flag and the launch arguments, and uses the one shared controller.
 */
#include "app/src/ui/preferences/QZIntroWindowController.h"

#include "app/src/preferences_keys/QZApplicationPreferenceKeys.h"

#include "interfaces/QZCore/Localized.h"

#include "platform/appkit/Application.h"
#include "platform/foundation/Bundle.h"

#include <algorithm>

std::shared_ptr<QZIntroWindowController> QZIntroWindowController::shared() {
    static auto controller = std::make_shared<QZIntroWindowController>();
    return controller;
}

QZIntroWindowController::QZIntroWindowController()
    : _window(std::make_shared<appkit::Window>(appkit::Rect{0, 0, 640, 420},
                                               appkit::WindowStyle::titled | appkit::WindowStyle::closable)) {
    _window->setTitle(Localized("Welcome to Kestro"));
}

void QZIntroWindowController::presentIfNecessary() {
    const auto& arguments = foundation::ProcessInfo::processInfo().arguments;
    const bool askedAgain =
        std::find(arguments.begin(), arguments.end(), kDebugIntroArgument) != arguments.end();
    // A true flag means the window was already shown; the debug argument overrides it.
    if (QZPrefKeys::kestro4FirstLaunch.read() && !askedAgain) {
        return;
    }
    appkit::Application::shared()->runModal(*shared()->window());
    // Written only after the modal run returns, so if the app ends during it, the window appears
    // again at the next launch.
    QZPreferences::shared()->perform([] { QZPrefKeys::kestro4FirstLaunch.write(true); });
}
