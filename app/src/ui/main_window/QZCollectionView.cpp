#include "app/src/ui/main_window/QZCollectionView.h"

#include "app/src/ui/main_window/QZMainWindow.h"
#include "app/src/ui/util/progress/QZQueueServices.h"
#include "interfaces/QZCore/Localized.h"

#include "platform/appkit/Window.h"

std::string QZCollectionView::accessibilityLabel() const {
    return Localized("Downloads");
}

appkit::DragOperation QZCollectionView::dragOperation(appkit::Pasteboard& pasteboard) {
    bool offersLinks = pasteboard.hasType(appkit::PasteboardType::string) || pasteboard.canReadURL();
    return offersLinks ? appkit::DragOperation::copy : appkit::DragOperation::none;
}

appkit::DragOperation QZCollectionView::draggingEntered(appkit::DraggingInfo& info) {
    return dragOperation(info.draggingPasteboard);
}

appkit::DragOperation QZCollectionView::draggingUpdated(appkit::DraggingInfo& info) {
    return dragOperation(info.draggingPasteboard);
}

bool QZCollectionView::performDragOperation(appkit::DraggingInfo& info) {
    return QZQueueServices::handOverPasteboard(info.draggingPasteboard);
}

void QZCollectionView::mouseDown(const appkit::Event& event) {
    appkit::Point local = convertFromView(event.locationInWindow(), nullptr);
    // hitTest takes the point in the superview's coordinates.
    appkit::Point inSuperview{local.x + frame().origin.x, local.y + frame().origin.y};
    appkit::View* hit = hitTest(inSuperview);
    if (hit != this) {
        appkit::CollectionView::mouseDown(event);
        return;
    }
    // The empty background moves the window instead of starting a selection.
    if (appkit::Window* w = window()) {
        w->performDrag(event);
    }
}

void QZCollectionView::paste() {
    // Paste queues links only in the main window (not in the popover or the
    // history window).
    if (dynamic_cast<QZMainWindow*>(window())) {
        (void)QZQueueServices::handOverPasteboard(appkit::Pasteboard::general());
    }
}
