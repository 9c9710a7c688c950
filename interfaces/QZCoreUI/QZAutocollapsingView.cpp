#include "interfaces/QZCoreUI/QZAutocollapsingView.h"

QZAutocollapsingView::QZAutocollapsingView(appkit::Rect frame)
    : appkit::View(frame), _expandedHeight(frame.height()),
      _height(std::make_shared<appkit::LayoutConstraint>(this, appkit::LayoutAttribute::height, nullptr,
                                                         appkit::LayoutAttribute::notAnAttribute,
                                                         frame.height())) {
    addConstraint(_height);
}

void QZAutocollapsingView::setCollapsed(bool collapsed, bool) {
    _collapsed = collapsed;
    _height->setConstant(collapsed ? 0 : _expandedHeight);
    setHidden(collapsed);
    setFrameSize({frame().width(), collapsed ? 0 : _expandedHeight});
}
