#pragma once
// The history window over the engine's store of completed downloads. One
// controller for the life of the process, made on first use; callers bring
// its window to the front with showWindow().
#include "platform/appkit/Window.h"

#include <memory>

class QZHistoryWindowController final {
public:
    [[nodiscard]] static std::shared_ptr<QZHistoryWindowController> shared();

    [[nodiscard]] const std::shared_ptr<appkit::Window>& window() const { return _window; }
    void showWindow();

    QZHistoryWindowController();

private:
    std::shared_ptr<appkit::Window> _window;
};
