/*
 * Supplies the Destination pane's localized title and passes the class's own name to the base
 * pane's constructor.
 */
#include "app/src/ui/preferences/QZFilePreferencesViewController.h"

#include "interfaces/QZCore/Localized.h"

QZFilePreferencesViewController::QZFilePreferencesViewController()
    : QZPreferencePaneViewController("QZFilePreferencesViewController") {}

std::string QZFilePreferencesViewController::paneName() const {
    return Localized("Destination");
}
