#pragma once
// The drop zone: a view that takes dropped links and files. It draws its
// background image and, until anything was ever dropped on it
// (QZPrefs::dropZoneDidProcessAnyContent), a help text; it lights up while a
// drag it accepts is over it. Subclasses say which drags they take and what
// a drop does:
//   registerRequiredDragTypes()  the dragged types to register (awakeFromNib() calls it)
//   dragOperation(for:)          the operation for a pasteboard (none refuses)
//   processContents(of:)         handles a drop; whether anything was taken
//   helpOverlayText, backgroundImage, accessibilityTitle, menu(for:)
#include "interfaces/QZCoreUI/QZView.h"

#include "platform/appkit/DraggingInfo.h"
#include "platform/appkit/Pasteboard.h"

#include <memory>
#include <optional>
#include <string>

class HMDropZoneView : public QZView {
public:
    // What the zone shows: 0 the empty zone with its help, 1 a drop being
    // processed, 2 reduced to a thin strip while the queue is shown (no help,
    // no image).
    enum class Mode : int { empty = 0, processing = 1, compact = 2 };

    HMDropZoneView() = default;
    explicit HMDropZoneView(appkit::Rect frame) : QZView(frame) {}

    // Registers the drag types; call once the view is set up.
    virtual void awakeFromNib();

    [[nodiscard]] Mode mode() const { return _mode; }
    void setMode(Mode mode);
    [[nodiscard]] bool isHighlighted() const { return _highlighted; }

    // Overridables.
    virtual void registerRequiredDragTypes();
    [[nodiscard]] virtual appkit::DragOperation dragOperation(appkit::Pasteboard& pasteboard);
    virtual bool processContents(appkit::Pasteboard& pasteboard);
    [[nodiscard]] virtual std::string helpOverlayText() const;
    [[nodiscard]] virtual std::optional<std::string> backgroundImage() const;
    [[nodiscard]] virtual std::string accessibilityTitle() const;
    // menu(for:): the default menu for the event (the view's fixed menu).
    [[nodiscard]] std::shared_ptr<appkit::Menu> menuForEvent(const appkit::Event& event) override;
    [[nodiscard]] std::shared_ptr<appkit::Menu> defaultMenu(const appkit::Event& event);

    // Whether the help text is drawn now.
    [[nodiscard]] bool showsHelpOverlay() const;

    // Drag destination.
    appkit::DragOperation draggingEntered(appkit::DraggingInfo& info) override;
    appkit::DragOperation draggingUpdated(appkit::DraggingInfo& info) override;
    void draggingExited(appkit::DraggingInfo& info) override;
    bool performDragOperation(appkit::DraggingInfo& info) override;

    [[nodiscard]] std::string accessibilityLabel() const override { return accessibilityTitle(); }
    // The zone holds the keyboard focus while it stands for the queue, so a
    // paste reaches the window through it.
    [[nodiscard]] bool acceptsFirstResponder() const override { return true; }
    void draw(appkit::GraphicsContext& context, appkit::Rect dirtyRect) override;

private:
    void setHighlighted(bool highlighted);
    Mode _mode = Mode::empty;
    bool _highlighted = false;
};
