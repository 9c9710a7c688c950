#pragma once
// A scroll view: a clip view that shows part of a document view, content
// insets, and the live-scroll notification. There is no scrolling engine:
// scrolling sets the clip view's bounds origin (the top of what shows, in the
// document's coordinates, y down as in flipped documents) and posts the
// notification, so views that follow scrolling can be tested.
#include "platform/appkit/View.h"

#include <memory>

namespace appkit {

class ScrollView;

// The view that clips the document; its bounds origin is the scroll position.
class ClipView : public View {
public:
    ClipView() = default;
    explicit ClipView(Rect frame) : View(frame) {}

    [[nodiscard]] Point scrollPosition() const { return _position; }
    // Moves the visible part so its origin is `point` (document coordinates).
    virtual void scrollToPoint(Point point);
    [[nodiscard]] View* documentView() const { return _document.get(); }
    void setDocumentView(std::shared_ptr<View> view);
    // The enclosing scroll view, or null.
    [[nodiscard]] ScrollView* scrollView() const;

private:
    Point _position;
    std::shared_ptr<View> _document;
};

class ScrollView : public View {
public:
    // Posted (object: the scroll view) after every scroll the user makes.
    static constexpr const char* didLiveScrollNotification = "NSScrollViewDidLiveScrollNotification";

    ScrollView();
    explicit ScrollView(Rect frame);

    [[nodiscard]] View* documentView() const { return _clip->documentView(); }
    void setDocumentView(std::shared_ptr<View> view) { _clip->setDocumentView(std::move(view)); }
    [[nodiscard]] ClipView& contentView() const { return *_clip; }
    // Replaces the clip view (a subclass from an interface file), keeping the document.
    void setContentView(std::shared_ptr<ClipView> clip);

    [[nodiscard]] EdgeInsets contentInsets() const { return _insets; }
    void setContentInsets(EdgeInsets insets) { _insets = insets; }
    [[nodiscard]] bool automaticallyAdjustsContentInsets() const { return _autoInsets; }
    void setAutomaticallyAdjustsContentInsets(bool adjusts) { _autoInsets = adjusts; }

    // The part of the document that shows: origin at the scroll position
    // (y may be negative when scrolled into the top inset), the clip's size.
    [[nodiscard]] Rect documentVisibleRect() const;
    // Scrolls as the user does: moves the clip view and posts the notification.
    void liveScrollTo(Point point);

    void setFrame(Rect frame) override;

private:
    std::shared_ptr<ClipView> _clip;
    EdgeInsets _insets;
    bool _autoInsets = true;
};

// The nearest scroll view above `view`, or null.
[[nodiscard]] ScrollView* enclosingScrollView(const View& view);

} // namespace appkit
