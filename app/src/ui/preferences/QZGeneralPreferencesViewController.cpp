#include "app/src/ui/preferences/QZGeneralPreferencesViewController.h"

#include "interfaces/QZCore/Localized.h"

QZGeneralPreferencesViewController::QZGeneralPreferencesViewController()
    : QZPreferencePaneViewController("QZGeneralPreferencesViewController") {}

std::string QZGeneralPreferencesViewController::paneName() const {
    return Localized("General");
}
