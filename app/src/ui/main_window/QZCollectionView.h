#pragma once
// The collection view of every queue view (and the base of the history
// grid): it takes dragged and pasted links into the application's intake,
// lets the user move the window by dragging its empty background, and names
// itself to accessibility.
#include "platform/appkit/CollectionView.h"

#include <string>

class QZCollectionView : public appkit::CollectionView {
public:
    QZCollectionView() = default;
    explicit QZCollectionView(appkit::Rect frame) : appkit::CollectionView(frame) {}

    [[nodiscard]] std::string accessibilityLabel() const override;
    // The queue takes the keyboard focus (paste, selection) once it shows.
    [[nodiscard]] bool acceptsFirstResponder() const override { return isSelectable(); }
    // A copy when the drag offers plain strings or a URL; otherwise nothing.
    appkit::DragOperation draggingEntered(appkit::DraggingInfo& info) override;
    appkit::DragOperation draggingUpdated(appkit::DraggingInfo& info) override;
    bool performDragOperation(appkit::DraggingInfo& info) override;
    // On the empty background it moves the window; on a tile it selects.
    void mouseDown(const appkit::Event& event) override;
    // Queues the pasteboard's links only inside the main window.
    void paste() override;

    // The drag test shared by the queue's drop targets.
    [[nodiscard]] static appkit::DragOperation dragOperation(appkit::Pasteboard& pasteboard);
};
