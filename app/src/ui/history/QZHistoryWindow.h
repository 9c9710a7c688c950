#pragma once
// The history window: a plain window that can always become the key window.
#include "platform/appkit/Window.h"

class QZHistoryWindow final : public appkit::Window {
public:
    using appkit::Window::Window;
    [[nodiscard]] bool canBecomeKeyWindow() const override { return true; }
};
