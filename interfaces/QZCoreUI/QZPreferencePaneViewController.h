#pragma once
// The base of every settings pane. A pane is made with the name of its
// interface file (by convention its class name) and, optionally, the bundle
// that holds it; there are no interface files here, so a pane builds its
// controls in loadView(). The settings window (QZPreferencePanesWindowController)
// finds a pane by paneIdentifier(), calls loadPreferences() before the pane's
// controls are shown, validateEditing() before the pane is left and
// savePreferences() when it is left, and offers resetPreferences() for panes
// that support a reset.
#include "platform/appkit/ViewController.h"
#include "platform/foundation/Bundle.h"

#include <optional>
#include <string>

class QZPreferencePaneViewController : public appkit::ViewController {
public:
    // init(nibName:bundle:); no bundle means the main bundle.
    explicit QZPreferencePaneViewController(std::string nibName, const foundation::Bundle* bundle = nullptr);
    ~QZPreferencePaneViewController() override;

    [[nodiscard]] const std::string& nibName() const { return _nibName; }
    [[nodiscard]] const foundation::Bundle& nibBundle() const { return *_bundle; }

    // The name shown in the window's toolbar and title; default: the nib name.
    [[nodiscard]] virtual std::string paneName() const;
    // The toolbar image's name; default: none.
    [[nodiscard]] virtual std::optional<std::string> paneIcon() const;
    // How the window finds the pane; default: the nib name (the class name).
    [[nodiscard]] virtual std::string paneIdentifier() const;

    // Fills the controls from the preferences; called each time the pane is shown.
    virtual void loadPreferences() {}
    // Stores what the controls hold; called when the pane is left.
    virtual void savePreferences() {}
    // Whether a pending edit may end (so the pane may be left).
    [[nodiscard]] virtual bool validateEditing() { return true; }
    [[nodiscard]] virtual bool supportsReset() const { return false; }
    virtual void resetPreferences() {}
    // Whether the window may resize with the pane.
    [[nodiscard]] virtual bool supportsDynamicSize() const { return false; }

private:
    std::string _nibName;
    const foundation::Bundle* _bundle;
};
