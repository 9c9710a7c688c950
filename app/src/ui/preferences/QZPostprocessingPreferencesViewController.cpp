/*
 * Passes the class name to the base pane and supplies a localized title; it overrides nothing else
 * and adds no controls.
 */
#include "app/src/ui/preferences/QZPostprocessingPreferencesViewController.h"

#include "interfaces/QZCore/Localized.h"

QZPostprocessingPreferencesViewController::QZPostprocessingPreferencesViewController()
    : QZPreferencePaneViewController("QZPostprocessingPreferencesViewController") {}

std::string QZPostprocessingPreferencesViewController::paneName() const {
    return Localized("Post-Processing");
}
