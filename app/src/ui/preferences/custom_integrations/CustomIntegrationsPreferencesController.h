#pragma once
// The custom-integrations settings pane of macOS 14 and later.
#include "app/src/ui/preferences/custom_integrations/QZCustomIntegrationsPreferencesBaseViewController.h"

class CustomIntegrationsPreferencesController final
    : public QZCustomIntegrationsPreferencesBaseViewController {
public:
    CustomIntegrationsPreferencesController();
};
