/*
 * Creates the view on first request and keeps the controller next in its responder chain,
 * unlinking it when the view is replaced or the controller dies.
 */
#include "platform/appkit/ViewController.h"

#include "platform/appkit/View.h"

namespace appkit {

ViewController::~ViewController() {
    if (_view && _view->nextResponder() == this) {
        _view->setNextResponder(nullptr);
    }
}

const std::shared_ptr<View>& ViewController::view() {
    if (!_view) {
        loadView();
        if (!_view) {
            _view = std::make_shared<View>(Rect({0, 0}, _preferredContentSize));
        }
        _view->setNextResponder(this);
        // _view is already set here, so viewDidLoad() may call view() without loading again.
        viewDidLoad();
    }
    return _view;
}

void ViewController::setView(std::shared_ptr<View> view) {
    if (_view && _view->nextResponder() == this) {
        _view->setNextResponder(nullptr);
    }
    _view = std::move(view);
    if (_view) {
        _view->setNextResponder(this);
    }
}

void ViewController::loadView() {
    _view = std::make_shared<View>(Rect({0, 0}, _preferredContentSize));
}

} // namespace appkit
