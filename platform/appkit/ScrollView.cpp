/*
 * Keeps a document view inside a clip view and tracks which part of it shows. The scroll position
 * lives in the clip view; the scroll view sizes the clip to its own frame and announces user
 * scrolling. _clip is set at construction and never replaced by null, so the methods use it
 * unchecked.
 */
#include "platform/appkit/ScrollView.h"

#include "platform/foundation/NotificationCenter.h"

namespace appkit {

// Takes any point without clamping it to the document, and posts no notification.
void ClipView::scrollToPoint(Point point) {
    _position = point;
    setNeedsDisplay(true);
}

void ClipView::setDocumentView(std::shared_ptr<View> view) {
    if (_document) {
        _document->removeFromSuperview();
    }
    _document = std::move(view);
    if (_document) {
        addSubview(_document);
    }
}

ScrollView* ClipView::scrollView() const {
    return dynamic_cast<ScrollView*>(superview());
}

ScrollView::ScrollView() : ScrollView(Rect{}) {}

ScrollView::ScrollView(Rect frame) : View(frame) {
    _clip = std::make_shared<ClipView>(Rect({0, 0}, frame.size));
    addSubview(_clip);
}

void ScrollView::setContentView(std::shared_ptr<ClipView> clip) {
    if (!clip || clip == _clip) {
        return;
    }
    std::shared_ptr<View> document;
    if (_clip->documentView()) {
        // Holds the document while the old clip lets go of it; the scroll position is not carried
        // over.
        document = _clip->documentView()->shared_from_this();
        _clip->setDocumentView(nullptr);
    }
    _clip->removeFromSuperview();
    _clip = std::move(clip);
    _clip->setFrame(Rect({0, 0}, frame().size));
    addSubview(_clip);
    if (document) {
        _clip->setDocumentView(document);
    }
}

Rect ScrollView::documentVisibleRect() const {
    return {_clip->scrollPosition(), _clip->frame().size};
}

void ScrollView::liveScrollTo(Point point) {
    // Moves first, so observers read the new position.
    _clip->scrollToPoint(point);
    foundation::NotificationCenter::defaultCenter().post(didLiveScrollNotification, this);
}

void ScrollView::setFrame(Rect frame) {
    View::setFrame(frame);
    _clip->setFrame(Rect({0, 0}, frame.size));
}

ScrollView* enclosingScrollView(const View& view) {
    // Starts above `view`, so a scroll view never finds itself.
    for (View* v = view.superview(); v; v = v->superview()) {
        if (auto* scroll = dynamic_cast<ScrollView*>(v)) {
            return scroll;
        }
    }
    return nullptr;
}

} // namespace appkit
