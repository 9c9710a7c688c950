/*
 * Makes the title bar transparent, passes paste on to QZQueueServices, and takes over left-button
 * events that land on a table view or a bare control. The decision is made anew for each event
 * from its own hit test, with no state kept between press, drag and release. Whatever sendEvent
 * does not deliver itself goes on to the base window.
 */
#include "app/src/ui/main_window/QZMainWindow.h"

#include "app/src/ui/util/progress/QZQueueServices.h"

#include "platform/appkit/Application.h"
#include "platform/appkit/Control.h"
#include "platform/appkit/TableView.h"
#include "platform/appkit/View.h"

#include <typeinfo>

QZMainWindow::QZMainWindow(appkit::Rect contentRect, appkit::WindowStyle style)
    : appkit::Window(contentRect, style) {}

void QZMainWindow::awakeFromNib() {
    setTitlebarAppearsTransparent(true);
}

void QZMainWindow::paste() {
    (void)QZQueueServices::handOverPasteboard(appkit::Pasteboard::general());
}

void QZMainWindow::sendEvent(const appkit::Event& event) {
    using appkit::EventType;
    bool routable = event.type() == EventType::leftMouseDown || event.type() == EventType::leftMouseDragged ||
                    event.type() == EventType::leftMouseUp;
    if (routable && isKeyWindow() && appkit::Application::shared()->isActive()) {
        // The frame view, so the title bar counts too.
        appkit::View* hit = frameView().hitTest(event.locationInWindow());
        // Table views, and exactly the plain control class (not a subclass such as a button).
        auto* plainControl =
            hit && typeid(*hit) == typeid(appkit::Control) ? static_cast<appkit::Control*>(hit) : nullptr;
        // The cast accepts table view subclasses too, unlike the exact type test above. With no
        // view hit, both tests fail and the base class gets the event.
        bool isTable = dynamic_cast<appkit::TableView*>(hit) != nullptr;
        if (plainControl || isTable) {
            switch (event.type()) {
            case EventType::leftMouseDown:
                hit->mouseDown(event);
                return;
            case EventType::leftMouseDragged:
                hit->mouseDragged(event);
                return;
            case EventType::leftMouseUp:
                // A plain control fires its action here without receiving mouseUp; a table view's
                // release breaks out to the base class.
                if (plainControl) {
                    plainControl->sendAction();
                    return;
                }
                break;
            default:
                break;
            }
        }
    }
    appkit::Window::sendEvent(event);
}
