/*
 * Passes its own nib name to the shared base, which supplies the pane's behaviour.
 */
#include "app/src/ui/preferences/custom_integrations/QZCustomIntegrationsPreferencesViewController.h"

QZCustomIntegrationsPreferencesViewController::QZCustomIntegrationsPreferencesViewController()
    : QZCustomIntegrationsPreferencesBaseViewController("QZCustomIntegrationsPreferencesViewController") {}
