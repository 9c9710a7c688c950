#pragma once
// The "Browser Extensions" settings pane. The browser extensions and the Safari extension's settings.
#include "interfaces/QZCoreUI/QZPreferencePaneViewController.h"

#include <string>

class QZBrowserExtensionsController final : public QZPreferencePaneViewController {
public:
    QZBrowserExtensionsController();

    [[nodiscard]] std::string paneName() const override;
};
