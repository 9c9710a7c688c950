#pragma once
// The custom-integrations settings pane of systems before macOS 14.
#include "app/src/ui/preferences/custom_integrations/QZCustomIntegrationsPreferencesBaseViewController.h"

class QZCustomIntegrationsPreferencesViewController final
    : public QZCustomIntegrationsPreferencesBaseViewController {
public:
    QZCustomIntegrationsPreferencesViewController();
};
