#pragma once
// A plain view that takes dropped links and text and hands the drop to the
// pasteboard intake.
#include "platform/appkit/View.h"

class QZLinkAcceptingView : public appkit::View {
public:
    using appkit::View::View;

    // Registers the link types (the URL type, then plain strings).
    virtual void awakeFromNib();

    appkit::DragOperation draggingEntered(appkit::DraggingInfo& info) override;
    bool performDragOperation(appkit::DraggingInfo& info) override;
};
