#pragma once
// The onboarding window shown at first launch (and from the Help menu's quick
// start). Its window runs modally; the window ends its own modal run when the
// user goes on.
#include "platform/appkit/Window.h"

#include <memory>

class QZIntroWindowController final {
public:
    static constexpr const char* kDebugIntroArgument = "--debug-intro";

    [[nodiscard]] static std::shared_ptr<QZIntroWindowController> shared();

    // Runs the onboarding window modally unless it was shown before (and the
    // launch arguments do not ask for it again); afterwards it is marked shown.
    static void presentIfNecessary();

    // Whether the onboarding shows its agreement page.
    bool showsAgreement = true;

    [[nodiscard]] const std::shared_ptr<appkit::Window>& window() const { return _window; }

    QZIntroWindowController();

private:
    std::shared_ptr<appkit::Window> _window;
};
