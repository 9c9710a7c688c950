#include "app/src/ui/history/QZHistoryWindowController.h"

#include "interfaces/QZCore/Localized.h"

std::shared_ptr<QZHistoryWindowController> QZHistoryWindowController::shared() {
    static auto controller = std::make_shared<QZHistoryWindowController>();
    return controller;
}

QZHistoryWindowController::QZHistoryWindowController()
    : _window(std::make_shared<appkit::Window>(appkit::Rect{0, 0, 720, 480})) {
    _window->setTitle(Localized("History"));
    _window->setFrameAutosaveName("QZHistoryWindowController");
}

void QZHistoryWindowController::showWindow() {
    _window->makeKeyAndOrderFront();
}
