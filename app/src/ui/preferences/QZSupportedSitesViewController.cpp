/*
 * Gives the pane its localized name and passes the base class the name it is built with.
 */
#include "app/src/ui/preferences/QZSupportedSitesViewController.h"

#include "interfaces/QZCore/Localized.h"

QZSupportedSitesViewController::QZSupportedSitesViewController()
    : QZPreferencePaneViewController("QZSupportedSitesViewController") {}

std::string QZSupportedSitesViewController::paneName() const {
    return Localized("Supported Sites");
}
