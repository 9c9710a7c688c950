#include "app/src/ui/preferences/QZAdvancedPreferencesViewController.h"

#include "interfaces/QZCore/Localized.h"

QZAdvancedPreferencesViewController::QZAdvancedPreferencesViewController()
    : QZPreferencePaneViewController("QZAdvancedPreferencesViewController") {}

std::string QZAdvancedPreferencesViewController::paneName() const {
    return Localized("Advanced");
}
