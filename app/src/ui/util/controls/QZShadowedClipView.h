#pragma once
// A clip view that draws soft shadows at the top and bottom edges of a
// scrolled table: the top one once the table is scrolled down, the bottom
// one while rows lie below the visible part.
#include "platform/appkit/LayoutConstraint.h"
#include "platform/appkit/ScrollView.h"

#include <memory>

class QZShadowedClipView : public appkit::ClipView {
public:
    static constexpr double kShadowHeight = 16;
    // Over this many points the shadows fade in.
    static constexpr double kFadeDistance = 32;

    QZShadowedClipView();
    explicit QZShadowedClipView(appkit::Rect frame);
    ~QZShadowedClipView() override;

    // Read at set-up: change them before awakeFromNib().
    bool displaysBottomShadow = true;
    bool displaysTopShadow = true;

    virtual void awakeFromNib();
    // scroll(to:): scrolls, then updates the shadows.
    void scrollToPoint(appkit::Point point) override;

    [[nodiscard]] const std::shared_ptr<appkit::View>& topShadowView() const { return _topShadowView; }
    [[nodiscard]] const std::shared_ptr<appkit::View>& bottomShadowView() const { return _bottomShadowView; }
    [[nodiscard]] const std::shared_ptr<appkit::LayoutConstraint>& topLayoutConstraint() const {
        return _topLayoutConstraint;
    }
    [[nodiscard]] const std::shared_ptr<appkit::LayoutConstraint>& bottomLayoutConstraint() const {
        return _bottomLayoutConstraint;
    }

private:
    void _updateShadows();

    std::shared_ptr<appkit::View> _bottomShadowView;
    std::shared_ptr<appkit::LayoutConstraint> _bottomLayoutConstraint;
    std::shared_ptr<appkit::View> _topShadowView;
    std::shared_ptr<appkit::LayoutConstraint> _topLayoutConstraint;
};
