/*
 * Stacks visible views from the top down: each change of the arranged list puts the views in as
 * subviews, then layout() resizes the stack to fittingSize() and places them.
 */
#include "platform/appkit/StackView.h"

namespace appkit {

void StackView::addArrangedSubview(std::shared_ptr<View> view) {
    _arranged.push_back(view);
    addSubview(std::move(view));
    layout();
}

void StackView::setArrangedSubviews(std::vector<std::shared_ptr<View>> views) {
    for (const auto& old : _arranged) {
        // A view since moved to another parent stays there.
        if (old->superview() == this) {
            old->removeFromSuperview();
        }
    }
    _arranged = std::move(views);
    for (const auto& view : _arranged) {
        addSubview(view);
    }
    layout();
}

Size StackView::fittingSize() const {
    double height = _insets.top + _insets.bottom;
    bool first = true;
    for (const auto& view : _arranged) {
        if (view->isHidden()) {
            continue;
        }
        height += view->frame().height() + (first ? 0 : _spacing);
        first = false;
    }
    return {frame().width(), height};
}

void StackView::layout() {
    // With insets of 10, spacing 8 and views 20 and 30 high, the height is 78; the views land at y
    // 48 and 10, the last resting on the bottom inset.
    const Size fitting = fittingSize();
    setFrameSize(fitting);
    // Frames count from the bottom: the first view goes at the top.
    double top = fitting.height - _insets.top;
    const double width = fitting.width - _insets.left - _insets.right;
    for (const auto& view : _arranged) {
        if (view->isHidden()) {
            continue;
        }
        const double height = view->frame().height();
        view->setFrame({_insets.left, top - height, width, height});
        top -= height + _spacing;
    }
}

} // namespace appkit
