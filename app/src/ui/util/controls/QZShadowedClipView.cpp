/*
 * Shows a soft shadow along the top or bottom edge of a scrolling view while there is content
 * beyond that edge. awakeFromNib() adds the shadows that the two display flags ask for, so the
 * flags must be set before it runs. From then on each scrollToPoint() ends in _updateShadows(),
 * which sets the visibility, strength and offset of the shadows. A shadow's layout constraint
 * doubles as the sign that the shadow is in use.
 */
#include "app/src/ui/util/controls/QZShadowedClipView.h"

#include "platform/appkit/Color.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/TableView.h"

#include <algorithm>

namespace {

// The soft edge: an ellipse just outside the view whose blurred shadow,
// 3 points towards the view, is all that falls inside it.
class ShadowView final : public appkit::View {
public:
    // Hidden from the start, so nothing shows before the first update has decided whether there is
    // content beyond the edge.
    explicit ShadowView(bool flipped) : _flipped(flipped) { setHidden(true); }
    [[nodiscard]] bool isFlipped() const { return _flipped; }

    void draw(appkit::GraphicsContext& context, appkit::Rect) override {
        appkit::Rect b = bounds();
        appkit::Rect ellipse{0, b.height() + 1, b.width(), b.height()};
        // Towards the view: up in a flipped view's coordinates, down otherwise.
        appkit::Rect shadow = ellipse.offsetBy(0, _flipped ? -3 : 3);
        context.fillEllipse(shadow, appkit::Color::black().withAlphaComponent(0.5));
    }

private:
    bool _flipped;
};

} // namespace

QZShadowedClipView::QZShadowedClipView() : QZShadowedClipView(appkit::Rect{}) {}

// Both shadow views exist from construction on, but they become subviews only in awakeFromNib(),
// and only if their flag is set.
QZShadowedClipView::QZShadowedClipView(appkit::Rect frame)
    : appkit::ClipView(frame), _bottomShadowView(std::make_shared<ShadowView>(true)),
      _topShadowView(std::make_shared<ShadowView>(false)) {}

QZShadowedClipView::~QZShadowedClipView() = default;

void QZShadowedClipView::awakeFromNib() {
    double width = frame().width();
    if (displaysBottomShadow) {
        addSubview(_bottomShadowView);
        _bottomShadowView->setFrame({0, 0, width, kShadowHeight});
        _bottomLayoutConstraint = std::make_shared<appkit::LayoutConstraint>(
            _bottomShadowView.get(), appkit::LayoutAttribute::bottom, this, appkit::LayoutAttribute::bottom,
            0);
        addConstraint(_bottomLayoutConstraint);
    }
    if (displaysTopShadow) {
        addSubview(_topShadowView);
        // The limit of 0 keeps the shadow from starting at a negative position in a view lower
        // than kShadowHeight.
        _topShadowView->setFrame({0, std::max(0.0, frame().height() - kShadowHeight), width, kShadowHeight});
        _topLayoutConstraint = std::make_shared<appkit::LayoutConstraint>(
            _topShadowView.get(), appkit::LayoutAttribute::top, this, appkit::LayoutAttribute::top, 0);
        addConstraint(_topLayoutConstraint);
    }
    // Runs the first update through the override; it has to come after the constraints are made,
    // because _updateShadows() passes over a shadow without one.
    scrollToPoint({0, 0});
}

void QZShadowedClipView::scrollToPoint(appkit::Point point) {
    // The base class scrolls first, since the update reads the visible rectangle that results.
    appkit::ClipView::scrollToPoint(point);
    _updateShadows();
}

void QZShadowedClipView::_updateShadows() {
    appkit::ScrollView* scroll = scrollView();
    if (!scroll) {
        return;
    }
    appkit::Rect visible = scroll->documentVisibleRect();
    double y = visible.minY();
    if (_topLayoutConstraint) {
        // Hidden at the very top; from there the strength grows with the distance scrolled, 0.5 at
        // half of kFadeDistance and full from kFadeDistance on.
        _topShadowView->setHidden(y <= 0);
        _topShadowView->setAlphaValue(std::clamp(y / kFadeDistance, 0.0, 1.0));
        // The offset follows the scroll position, so the shadow stays at the visible edge and does
        // not move away with the content.
        _topLayoutConstraint->setConstant(y);
    }
    // The bottom shadow needs the table's fitting height; with any other kind of document view it
    // stays hidden as constructed.
    auto* table = dynamic_cast<appkit::TableView*>(documentView());
    if (table && _bottomLayoutConstraint) {
        // The visible part's bottom edge (y grows downwards in the document).
        double d = visible.maxY() - table->fittingSize().height;
        // d is negative while rows remain below. With a table 500 high and the visible part ending
        // at 480, d is -20 and the strength is 20 / kFadeDistance, at most 1. At 500 the strength
        // reaches 0, and past the end d is positive and the shadow is hidden.
        _bottomShadowView->setHidden(d > 0);
        _bottomShadowView->setAlphaValue(std::clamp(-d / kFadeDistance, 0.0, 1.0));
        _bottomLayoutConstraint->setConstant(y);
    }
}
