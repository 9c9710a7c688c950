#include "app/src/ui/preferences/QZAppearancePreferencesViewController.h"

#include "interfaces/QZCore/Localized.h"

QZAppearancePreferencesViewController::QZAppearancePreferencesViewController()
    : QZPreferencePaneViewController("QZAppearancePreferencesViewController") {}

std::string QZAppearancePreferencesViewController::paneName() const {
    return Localized("Appearance");
}
