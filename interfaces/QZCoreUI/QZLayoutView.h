#pragma once
// A plain view that has its owner place its subviews again whenever its size
// changes: the stand-in has no layout engine, so frames are computed by code.
#include "platform/appkit/View.h"

#include <functional>

class QZLayoutView final : public appkit::View {
public:
    using appkit::View::View;

    // Called after every change of size.
    std::function<void()> didResize;

    void setFrame(appkit::Rect frame) override {
        const bool resized = frame.size != this->frame().size;
        appkit::View::setFrame(frame);
        if (resized && didResize) {
            didResize();
        }
    }
};
