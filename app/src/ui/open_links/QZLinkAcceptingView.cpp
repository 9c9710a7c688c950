/*
 * Registers the intake's accepted types when the view awakes, then lets that same intake judge
 * each entering drag and process the drop, so all three steps follow one rule.
 */
#include "app/src/ui/open_links/QZLinkAcceptingView.h"

#include "app/src/ui/util/intake/QZDragOperationProcessor.h"

void QZLinkAcceptingView::awakeFromNib() {
    registerForDraggedTypes(QZDragOperationProcessor::acceptedDraggedTypes());
}

appkit::DragOperation QZLinkAcceptingView::draggingEntered(appkit::DraggingInfo& info) {
    return QZDragOperationProcessor::dragOperation(info.draggingPasteboard);
}

bool QZLinkAcceptingView::performDragOperation(appkit::DraggingInfo& info) {
    return QZDragOperationProcessor().handlePasteboardContent(info.draggingPasteboard);
}
