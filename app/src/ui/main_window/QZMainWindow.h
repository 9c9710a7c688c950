#pragma once
// The main window: a transparent title bar, the paste command anywhere in the
// window, and some mouse events routed straight to the view under the pointer
// (table views and plain controls) while the window is key and the
// application active.
#include "platform/appkit/Window.h"

#include <memory>

class QZMainWindow : public appkit::Window {
public:
    explicit QZMainWindow(appkit::Rect contentRect = {0, 0, 1000, 600},
                          appkit::WindowStyle style = appkit::Window::defaultStyle());

    // The empty-queue drop zone (an outlet; the window itself does nothing with it).
    std::weak_ptr<appkit::View> canvas;

    // Makes the title bar transparent.
    virtual void awakeFromNib();
    // Hands the general pasteboard to the intake gate.
    void paste() override;
    void sendEvent(const appkit::Event& event) override;
};
