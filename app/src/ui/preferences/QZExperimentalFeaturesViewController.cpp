#include "app/src/ui/preferences/QZExperimentalFeaturesViewController.h"

#include "interfaces/QZCore/Localized.h"

QZExperimentalFeaturesViewController::QZExperimentalFeaturesViewController()
    : QZPreferencePaneViewController("QZExperimentalFeaturesViewController") {}

std::string QZExperimentalFeaturesViewController::paneName() const {
    return Localized("Experimental");
}
