#pragma once
// A banner view that folds away: collapsed, it is hidden and takes no room
// (its height constraint is 0); expanded, it shows at the height it was made
// with. The change can be animated (here it reaches its end state at once).
#include "platform/appkit/LayoutConstraint.h"
#include "platform/appkit/View.h"

#include <memory>

class QZAutocollapsingView : public appkit::View {
public:
    explicit QZAutocollapsingView(appkit::Rect frame);

    [[nodiscard]] bool isCollapsed() const { return _collapsed; }
    void setCollapsed(bool collapsed, bool animated = false);
    // The height it has while expanded.
    [[nodiscard]] double expandedHeight() const { return _expandedHeight; }
    [[nodiscard]] const std::shared_ptr<appkit::LayoutConstraint>& heightConstraint() const {
        return _height;
    }

private:
    bool _collapsed = false;
    double _expandedHeight;
    std::shared_ptr<appkit::LayoutConstraint> _height;
};
