#pragma once
// A secondary window: utility panels, alerts' windows, the open and save
// panels' base. A panel does not become the main window, and a floating panel
// sits above normal windows.
#include "platform/appkit/Window.h"

namespace appkit {

class Panel : public Window {
public:
    explicit Panel(Rect contentRect = {0, 0, 320, 200},
                   WindowStyle style = WindowStyle::titled | WindowStyle::closable);

    [[nodiscard]] bool isFloatingPanel() const { return _floating; }
    void setFloatingPanel(bool floating);
    [[nodiscard]] bool becomesKeyOnlyIfNeeded() const { return _becomesKeyOnlyIfNeeded; }
    void setBecomesKeyOnlyIfNeeded(bool value) { _becomesKeyOnlyIfNeeded = value; }
    [[nodiscard]] bool hidesOnDeactivate() const { return _hidesOnDeactivate; }
    void setHidesOnDeactivate(bool value) { _hidesOnDeactivate = value; }

    [[nodiscard]] bool canBecomeMainWindow() const override { return false; }

private:
    bool _floating = false;
    bool _becomesKeyOnlyIfNeeded = false;
    bool _hidesOnDeactivate = true;
};

} // namespace appkit
