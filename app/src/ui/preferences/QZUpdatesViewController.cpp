#include "app/src/ui/preferences/QZUpdatesViewController.h"

#include "interfaces/QZCore/Localized.h"

QZUpdatesViewController::QZUpdatesViewController()
    : QZPreferencePaneViewController("QZUpdatesViewController") {}

std::string QZUpdatesViewController::paneName() const {
    return Localized("Updates");
}
