#include "app/src/ui/preferences/QZNetworkPreferencesViewController.h"

#include "interfaces/QZCore/Localized.h"

QZNetworkPreferencesViewController::QZNetworkPreferencesViewController()
    : QZPreferencePaneViewController("QZNetworkPreferencesViewController") {}

std::string QZNetworkPreferencesViewController::paneName() const {
    return Localized("Proxy Server");
}
