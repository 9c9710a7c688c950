#pragma once
// A toolbar button that shows a system symbol with a red count badge (the
// guided-extraction window sets its counts). The badge is drawn by a view
// over the button; the cell moves the symbol left to make room for it.
#include "platform/appkit/Button.h"
#include "platform/appkit/Color.h"
#include "platform/appkit/Font.h"

#include <memory>
#include <optional>
#include <string>

// What the badge's text is drawn with: white, the monospaced-digit system
// font at 9 points, light.
struct QZBadgeAttributes {
    appkit::Font font = appkit::Font::monospacedDigitSystemFont(9, appkit::FontWeight::light);
    appkit::Color foregroundColor = appkit::Color::white();
};

// The badge's size for `badge`: a circle up to 9, a capsule beyond.
[[nodiscard]] appkit::Size QZBadgeSize(long badge, const QZBadgeAttributes& attributes);

// The platform's tracking area, as a record: where and with which options.
struct QZTrackingArea {
    appkit::Rect rect;
    bool mouseEnteredAndExited = true;
    bool activeAlways = true;
};

class QZBadgedButtonCell {
public:
    // init(textCell:), init(imageCell:), init(coder:) all start without a badge.
    QZBadgedButtonCell() = default;

    long badge = 0;
    QZBadgeAttributes badgeAttributes;
    std::optional<std::string> accessibilityTitle;
    std::optional<std::string> accessibilityLabel;

    // imageRect(forBounds:) for an image of `imageSize`: the platform's
    // centred place without a badge; with one, left of the badge but never
    // closer than 8 points to the left edge.
    [[nodiscard]] appkit::Rect imageRect(appkit::Rect bounds, appkit::Size imageSize) const;
};

class QZBadgedButton : public appkit::Button {
public:
    QZBadgedButton();
    explicit QZBadgedButton(std::string title);
    ~QZBadgedButton() override;

    [[nodiscard]] long badge() const { return _badge; }
    // Stores the count on the button, its badge view and its cell, redraws
    // both and lays the button out again.
    void setBadge(long badge);
    [[nodiscard]] const std::optional<std::string>& symbolName() const { return _symbolName; }
    // A name shows that system symbol, described by the button's title.
    void setSymbolName(std::optional<std::string> name);

    void setAccessibilityTitle(const std::optional<std::string>& title);
    // The localised form of the button's title.
    [[nodiscard]] std::string accessibilityTitle() const;
    [[nodiscard]] std::string accessibilityLabel() const override;
    [[nodiscard]] const std::optional<std::string>& imageAccessibilityDescription() const {
        return _imageDescription;
    }

    virtual void awakeFromNib();
    void setFrame(appkit::Rect frame) override;
    // Hover: the kit's tooltip with the localised title, unless the button is transparent.
    void mouseEntered(const appkit::Event& event);
    void mouseExited(const appkit::Event& event);

    [[nodiscard]] QZBadgedButtonCell& cell() { return _cell; }
    [[nodiscard]] const QZBadgedButtonCell& cell() const { return _cell; }
    [[nodiscard]] const std::optional<QZTrackingArea>& trackingArea() const { return _trackingArea; }
    [[nodiscard]] const std::shared_ptr<appkit::View>& badgeView() const { return _badgeView; }
    // How often the button was laid out again (tests).
    [[nodiscard]] int layoutCount() const { return _layoutCount; }
    // The size of the symbol image (system symbols are 16 points here).
    [[nodiscard]] appkit::Size imageSize() const { return _imageSize; }
    void setImageSize(appkit::Size size) { _imageSize = size; }
    // Where the cell places the image now.
    [[nodiscard]] appkit::Rect imageRect() const { return _cell.imageRect(bounds(), _imageSize); }

private:
    std::optional<QZTrackingArea> _trackingArea;
    long _badge = 0;
    std::optional<std::string> _symbolName;
    std::shared_ptr<appkit::View> _badgeView;
    QZBadgedButtonCell _cell;
    std::optional<std::string> _imageDescription;
    appkit::Size _imageSize{16, 16};
    int _layoutCount = 0;
};
