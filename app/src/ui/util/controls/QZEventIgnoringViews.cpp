/*
 * Hands a drag on the view to its window; outside a window the drag is ignored.
 */
#include "app/src/ui/util/controls/QZEventIgnoringViews.h"

#include "platform/appkit/Window.h"

void WindowDraggingVisualEffectView::mouseDragged(const appkit::Event& event) {
    if (appkit::Window* w = window()) {
        w->performDrag(event);
    }
}
