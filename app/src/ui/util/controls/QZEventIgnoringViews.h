#pragma once
// Small views of the interface files: views that let clicks fall through to
// the view beneath, a text field class for interface files, and a
// visual-effect view that moves its window when dragged.
#include "platform/appkit/ImageView.h"
#include "platform/appkit/TextField.h"
#include "platform/appkit/View.h"
#include "platform/appkit/VisualEffectView.h"

// Clicks go to the superview.
class QZEventIgnoringView : public appkit::View {
public:
    using appkit::View::View;
    appkit::View* hitTest(appkit::Point) override { return superview(); }
};

class QZEventIgnoringImageView : public appkit::ImageView {
public:
    using appkit::ImageView::ImageView;
    appkit::View* hitTest(appkit::Point) override { return superview(); }
};

// Only names a class for interface files.
class EventIgnoringTextField : public appkit::TextField {
public:
    using appkit::TextField::TextField;
};

// Dragging it moves its window.
class WindowDraggingVisualEffectView : public appkit::VisualEffectView {
public:
    using appkit::VisualEffectView::VisualEffectView;
    void mouseDragged(const appkit::Event& event) override;
};
