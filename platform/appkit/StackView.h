#pragma once
// A vertical stack of views, top to bottom, on the leading edge: each
// arranged view keeps its own height and gets the stack's width less the
// insets; hidden views take no room. The stack grows or shrinks to hold them
// (fittingSize). There is no layout engine: layout() sets the frames, and
// runs whenever the arranged views change; call it again after changing a
// view's height or visibility.
#include "platform/appkit/Geometry.h"
#include "platform/appkit/View.h"

#include <memory>
#include <vector>

namespace appkit {

class StackView : public View {
public:
    StackView() = default;
    explicit StackView(Rect frame) : View(frame) {}

    [[nodiscard]] const std::vector<std::shared_ptr<View>>& arrangedSubviews() const { return _arranged; }
    void addArrangedSubview(std::shared_ptr<View> view);
    // Replaces every arranged view (setViews(_:in:)).
    void setArrangedSubviews(std::vector<std::shared_ptr<View>> views);

    [[nodiscard]] double spacing() const { return _spacing; }
    void setSpacing(double spacing) { _spacing = spacing; }
    [[nodiscard]] EdgeInsets edgeInsets() const { return _insets; }
    void setEdgeInsets(EdgeInsets insets) { _insets = insets; }

    // The stack's width and the height that holds the visible arranged views.
    [[nodiscard]] Size fittingSize() const;
    void layout();

private:
    std::vector<std::shared_ptr<View>> _arranged;
    double _spacing = 8;
    EdgeInsets _insets;
};

} // namespace appkit
