/*
 * Swaps the glass view's single content view and resizes it to the bounds whenever the glass
 * view's frame is set.
 */
#include "platform/appkit/VisualEffectView.h"

namespace appkit {

void GlassEffectView::setContentView(std::shared_ptr<View> view) {
    if (_content) {
        _content->removeFromSuperview();
    }
    _content = std::move(view);
    if (_content) {
        addSubview(_content);
        _content->setFrame(bounds());
    }
}

void GlassEffectView::setFrame(Rect frame) {
    View::setFrame(frame);
    if (_content) {
        _content->setFrame(bounds());
    }
}

} // namespace appkit
