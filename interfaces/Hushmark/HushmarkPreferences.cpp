/*
 * Posts the appearance notification and settles dark mode by asking the view, then the
 * application, then QZAppSetup.
 */
#include "interfaces/Hushmark/HushmarkPreferences.h"

#include "interfaces/QZCore/QZAppSetup.h"
#include "interfaces/QZCoreUI/AppKitExtensions.h"

#include "platform/appkit/Application.h"
#include "platform/appkit/View.h"
#include "platform/foundation/NotificationCenter.h"

void HMPostAppearanceSettingsDidChange() {
    foundation::NotificationCenter::defaultCenter().post(AppearanceSettingsDidChange);
}

bool QZPrefs::shouldUseDarkMode(const appkit::View& view) {
    // The first name found decides: a view with a light appearance answers false without the
    // application being asked.
    if (auto name = view.effectiveAppearanceName()) {
        return isDark(name);
    }
    if (auto name = appkit::Application::shared()->appearanceName()) {
        return isDark(name);
    }
    return QZAppSetup::usesDarkAppearance();
}
