#pragma once
// The market browser sheet: the integrations the custom-integration market
// offers, one row each. What stands here is what the rest of the application
// relies on: made with its plain initialiser and presented as a sheet from a
// settings pane, it loads the market's list; when it was told which entry to
// show (_selectEntryAfterRefresh, set right after presenting), its first
// successful refresh selects that entry's row.
//
// One browser is presented at a time; it is kept while presented.
#include "app/src/ui/preferences/custom_integrations/CustomIntegrationsOnlineRegistry.h"

#include "platform/appkit/ViewController.h"
#include "platform/appkit/Window.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CustomIntegrationOnlineRegistryBrowserViewController final : public appkit::ViewController {
public:
    CustomIntegrationOnlineRegistryBrowserViewController();
    ~CustomIntegrationOnlineRegistryBrowserViewController() override;

    // The entry to select once the market's list has loaded.
    std::optional<CustomIntegrationsOnlineRegistry::Entry> _selectEntryAfterRefresh;

    // presentAsSheet(_:) of `presenter`: the browser's window hangs as a sheet
    // on the presenter's window when its view is in one (without bringing that
    // window forward), and the list is loaded.
    void presentAsSheet(appkit::ViewController& presenter);
    // Ends the sheet.
    void dismiss();
    // The presented browser, or null.
    [[nodiscard]] static std::shared_ptr<CustomIntegrationOnlineRegistryBrowserViewController> presented();
    static void resetForTesting();

    // Loads the market's list again.
    void refresh();

    // The rows, as last loaded, and the selected one (none before a selection).
    [[nodiscard]] const std::vector<CustomIntegrationsOnlineRegistry::Entry>& entries() const {
        return _entries;
    }
    [[nodiscard]] std::optional<std::size_t> selectedRow() const { return _selectedRow; }
    [[nodiscard]] const std::shared_ptr<appkit::Window>& sheetWindow() const { return _sheetWindow; }

    static constexpr const char* kTitle = "Custom Integration Market";

private:
    void _didRefresh(const CustomIntegrationsOnlineRegistry::Result& result);

    std::vector<CustomIntegrationsOnlineRegistry::Entry> _entries;
    std::optional<std::size_t> _selectedRow;
    bool _didCompleteFirstRefresh = false;
    std::shared_ptr<appkit::Window> _sheetWindow;
};
