#pragma once
// The common base of the two custom-integrations settings panes (the newer
// one for macOS 14 and later, the older one before): the pane's identifier,
// importing an integration document, and the integrations' console.
#include "interfaces/QZCoreUI/QZPreferencePaneViewController.h"

#include "platform/appkit/ViewController.h"
#include "platform/foundation/URL.h"

#include <memory>
#include <string>

class CustomIntegration;

class QZCustomIntegrationsPreferencesBaseViewController : public QZPreferencePaneViewController {
public:
    static constexpr const char* kPaneIdentifier = "com.brackwell.preferences.custom.integration";

    // The window of the integrations' log.
    class ConsoleViewController final : public appkit::ViewController {
    public:
        // Brings the window that already shows a console to the front, or
        // makes and shows a new "Console" window.
        static void show();
        ConsoleViewController();
    };

    [[nodiscard]] std::string paneIdentifier() const override { return kPaneIdentifier; }
    [[nodiscard]] std::string paneName() const override;

    // Imports the custom-integration document at `file` into the engine's
    // registry; a document that cannot be read gets an alert.
    void importIntegration(const foundation::URL& file);

protected:
    explicit QZCustomIntegrationsPreferencesBaseViewController(std::string nibName);
    // Told after a successful import, so the pane can show the new entry.
    virtual void integrationWasImported(const std::shared_ptr<CustomIntegration>& /*integration*/) {}
};
