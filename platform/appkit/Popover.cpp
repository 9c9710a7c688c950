/*
 * Takes the delegate and the content controller through matching show and close sequences. The
 * "will" calls come before _shown flips and the "did" calls after it, so a callback that reads
 * isShown() sees the state that fits its name.
 */
#include "platform/appkit/Popover.h"

#include "platform/appkit/View.h"
#include "platform/appkit/ViewController.h"

namespace appkit {

Popover::~Popover() = default;

Size Popover::contentSize() const {
    // One positive side is enough for the set size to win: 200 by 0 is returned as it is.
    if (_contentSize.width > 0 || _contentSize.height > 0 || !_content) {
        return _contentSize;
    }
    return _content->preferredContentSize();
}

void Popover::show(Rect relativeTo, View& ofView, RectEdge preferredEdge) {
    // Keeps a shared popover alive if a callback drops its last other owner.
    auto keep = weak_from_this().lock();
    _positioningRect = relativeTo;
    _positioningView = ofView.weak_from_this();
    _edge = preferredEdge;
    // A popover already on show only takes the new position, without callbacks or a higher show
    // count.
    if (_shown) {
        return;
    }
    auto d = delegate();
    if (d) {
        d->popoverWillShow(*this);
    }
    if (_content) {
        _content->loadViewIfNeeded();
        _content->viewWillAppear();
    }
    _shown = true;
    ++_showCount;
    if (_content) {
        _content->viewDidAppear();
    }
    if (d) {
        d->popoverDidShow(*this);
    }
}

void Popover::close() {
    if (!_shown) {
        return;
    }
    auto keep = weak_from_this().lock();
    auto d = delegate();
    if (d) {
        d->popoverWillClose(*this);
    }
    if (_content) {
        _content->viewWillDisappear();
    }
    _shown = false;
    if (_content) {
        _content->viewDidDisappear();
    }
    if (d) {
        d->popoverDidClose(*this);
    }
}

void Popover::performClose() {
    if (!_shown) {
        return;
    }
    if (auto d = delegate(); d && !d->popoverShouldClose(*this)) {
        return;
    }
    close();
}

} // namespace appkit
