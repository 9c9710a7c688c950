/*
 * Draws a count badge over a button and moves the button's image aside for it. setBadge() writes
 * the count to the button, the badge view and the cell, since the view draws from its own copy and
 * the cell places the image from another. Both measure the badge with QZBadgeSize(), which keeps
 * the room left for it in line with what is drawn. awakeFromNib() lays the view over the button
 * and sets up the hover area, and setFrame() then keeps both at the button's size.
 */
#include "app/src/ui/util/controls/QZBadgedButton.h"

#include "interfaces/Hushmark/HMTooltipManager.h"
#include "interfaces/QZCore/Localized.h"
#include "interfaces/QZCoreUI/AppKitExtensions.h"

#include "platform/appkit/GraphicsContext.h"

#include <algorithm>
#include <string>

namespace {

// Draws the badge over the button. Flipped: y grows downwards.
class BadgeView final : public appkit::View {
public:
    long badge = 0;
    QZBadgeAttributes badgeAttributes;

    BadgeView() { setAccessibilityElement(false); }

    // Centred vertically, with its right edge 4 points inside the button: in a button 60 points
    // wide, a badge of 18 starts at 38 and ends at 56.
    [[nodiscard]] appkit::Rect badgeRect(appkit::Rect bounds) const {
        appkit::Size size = QZBadgeSize(badge, badgeAttributes);
        return {bounds.width() - size.width - 4, (bounds.height() - size.height) / 2, size.width,
                size.height};
    }

    // A click on the badge is a click on the button.
    appkit::View* hitTest(appkit::Point) override { return nullptr; }

    void draw(appkit::GraphicsContext& context, appkit::Rect) override {
        if (badge == 0) {
            return;
        }
        appkit::Rect rect = badgeRect(bounds());
        // Half the height as the radius turns the square size of a single digit into a circle and
        // a wider one into a capsule.
        context.fillRoundedRect(rect, rect.height() / 2, appkit::Color::systemRed());
        // Moved half a point up (and right for one digit) to centre the digits optically.
        appkit::Rect text = rect.offsetBy(badge < 10 ? 0.5 : 0, -0.5);
        context.drawTextCentered(std::to_string(badge), text, badgeAttributes.font,
                                 badgeAttributes.foregroundColor);
    }
};

} // namespace

// A digit measuring 6 by 11 takes the larger side, 11, and becomes 13 by 13. Two digits measuring
// 12 by 11 become 18 by 13.
appkit::Size QZBadgeSize(long badge, const QZBadgeAttributes& attributes) {
    appkit::Size size = attributes.font.sizeOf(std::to_string(badge));
    if (badge <= 9) {
        double side = std::max(size.width, size.height);
        size = {side + 2, side};
    } else {
        size.width += 6;
    }
    size.height += 2;
    return size;
}

appkit::Rect QZBadgedButtonCell::imageRect(appkit::Rect bounds, appkit::Size imageSize) const {
    if (badge == 0) {
        return {(bounds.width() - imageSize.width) / 2, (bounds.height() - imageSize.height) / 2,
                imageSize.width, imageSize.height};
    }
    appkit::Size badgeSize = QZBadgeSize(badge, badgeAttributes);
    // The 8 points are twice the margin BadgeView leaves on the right, so the image ends 7 points
    // from the drawn badge, not 3. In a button 60 wide with a badge of 18 and an image of 16,
    // badgeLeft is 34 and x is 15, so the image ends at 31 and the badge starts at 38.
    double badgeLeft = bounds.width() - badgeSize.width - 8;
    double x = std::max(8.0, badgeLeft - imageSize.width - 3);
    return {x, (bounds.height() - imageSize.height) / 2 - 1, imageSize.width, imageSize.height};
}

QZBadgedButton::QZBadgedButton() : _badgeView(std::make_shared<BadgeView>()) {}

QZBadgedButton::QZBadgedButton(std::string title)
    : appkit::Button(std::move(title)), _badgeView(std::make_shared<BadgeView>()) {}

QZBadgedButton::~QZBadgedButton() = default;

void QZBadgedButton::setBadge(long badge) {
    _badge = badge;
    // The cast holds because both constructors store a BadgeView here; putting another kind of
    // view in _badgeView would break it.
    auto& view = static_cast<BadgeView&>(*_badgeView);
    view.badge = badge;
    view.setNeedsDisplay(true);
    _cell.badge = badge;
    setNeedsDisplay(true);
    ++_layoutCount;
}

void QZBadgedButton::setSymbolName(std::optional<std::string> name) {
    _symbolName = std::move(name);
    if (_symbolName) {
        setImageName(*_symbolName);
        // The title is read at this moment, so it has to be set before the symbol; a later change
        // of title does not reach the description.
        _imageDescription = title();
    }
}

// A missing title becomes an empty label on the button but stays missing in the cell.
void QZBadgedButton::setAccessibilityTitle(const std::optional<std::string>& title) {
    setAccessibilityLabel(title.value_or(""));
    _cell.accessibilityTitle = title;
    _cell.accessibilityLabel = title;
}

std::string QZBadgedButton::accessibilityTitle() const {
    return Localized(title());
}

std::string QZBadgedButton::accessibilityLabel() const {
    return Localized(title());
}

void QZBadgedButton::awakeFromNib() {
    pinViewOnAllSides(*this, _badgeView);
    _trackingArea = QZTrackingArea{bounds()};
    setContentTintColor(appkit::Color::controlAccentColor());
}

void QZBadgedButton::setFrame(appkit::Rect frame) {
    // Compared before the base class stores the new frame; afterwards the two sizes would always
    // be equal.
    bool resized = frame.size != this->frame().size;
    appkit::Button::setFrame(frame);
    if (resized && frame.width() > 0) {
        // The hover area follows the bounds.
        if (_trackingArea) {
            // Only the rectangle is renewed; the options of the existing area are carried over.
            _trackingArea =
                QZTrackingArea{bounds(), _trackingArea->mouseEnteredAndExited, _trackingArea->activeAlways};
        } else {
            _trackingArea = QZTrackingArea{bounds()};
        }
        // Until the badge view has been placed in this button, its frame is left alone.
        if (_badgeView->superview() == this) {
            _badgeView->setFrame(bounds());
        }
    }
}

void QZBadgedButton::mouseEntered(const appkit::Event&) {
    if (alphaValue() > 0) {
        HMTooltipManager::shared()->show(Localized(title()), *this);
    }
}

void QZBadgedButton::mouseExited(const appkit::Event&) {
    if (alphaValue() > 0) {
        HMTooltipManager::shared()->hide();
    }
}
