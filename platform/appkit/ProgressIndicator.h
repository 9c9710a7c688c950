/*
 * Holds a value, its range and the flags from which draw() picks what to paint. The value setters
 * share one clamping path, so moving a bound can move the value too. Animation is only a flag
 * here: starting or stopping it changes whether draw() paints, not the value.
 */
#pragma once
// A bar or spinner. Values are clamped to minValue...maxValue. Like the
// platform's, a new indicator is indeterminate and not animating.
#include "platform/appkit/View.h"

namespace appkit {

enum class ProgressIndicatorStyle { bar, spinning };

class ProgressIndicator : public View {
public:
    ProgressIndicator() = default;
    explicit ProgressIndicator(Rect frame) : View(frame) {}

    [[nodiscard]] double doubleValue() const { return _value; }
    void setDoubleValue(double value);
    // The sum is clamped as well: in the default range, 95 plus 10 stops at 100.
    void incrementBy(double delta) { setDoubleValue(_value + delta); }
    [[nodiscard]] double minValue() const { return _min; }
    void setMinValue(double value);
    [[nodiscard]] double maxValue() const { return _max; }
    void setMaxValue(double value);
    // (value - min) / (max - min), 0 when the range is empty.
    [[nodiscard]] double fractionCompleted() const;

    [[nodiscard]] bool isIndeterminate() const { return _indeterminate; }
    void setIndeterminate(bool indeterminate);
    [[nodiscard]] ProgressIndicatorStyle style() const { return _style; }
    void setStyle(ProgressIndicatorStyle style) { _style = style; }
    // Matters only while not animating, when false makes draw() paint nothing.
    [[nodiscard]] bool isDisplayedWhenStopped() const { return _displayedWhenStopped; }
    void setDisplayedWhenStopped(bool displayed) { _displayedWhenStopped = displayed; }

    void startAnimation();
    void stopAnimation();
    [[nodiscard]] bool isAnimating() const { return _animating; }

    void draw(GraphicsContext& context, Rect dirtyRect) override;

private:
    double _value = 0;
    double _min = 0;
    double _max = 100;
    // While true, draw() paints the outline in bar style too and ignores the value.
    bool _indeterminate = true;
    bool _animating = false;
    bool _displayedWhenStopped = true;
    ProgressIndicatorStyle _style = ProgressIndicatorStyle::bar;
};

} // namespace appkit
