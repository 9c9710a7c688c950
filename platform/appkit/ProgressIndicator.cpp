/*
 * Keeps the value inside its range and paints it as an outline or a partly filled bar. Changes to
 * the value or a bound meet in setDoubleValue(), which clamps and asks for a redraw.
 */
#include "platform/appkit/ProgressIndicator.h"

#include "platform/appkit/GraphicsContext.h"

#include <algorithm>

namespace appkit {

void ProgressIndicator::setDoubleValue(double value) {
    // std::clamp needs ordered bounds, and they can be reversed between two setters. From 0...100
    // at 0, setMinValue(200) gives 100; setMaxValue(300) then raises it to 200.
    _value = std::clamp(value, std::min(_min, _max), std::max(_min, _max));
    setNeedsDisplay(true);
}

void ProgressIndicator::setMinValue(double value) {
    _min = value;
    setDoubleValue(_value);
}

void ProgressIndicator::setMaxValue(double value) {
    _max = value;
    setDoubleValue(_value);
}

double ProgressIndicator::fractionCompleted() const {
    // An empty or reversed range gives 0, which also avoids dividing by zero.
    if (_max <= _min) {
        return 0;
    }
    return (_value - _min) / (_max - _min);
}

void ProgressIndicator::setIndeterminate(bool indeterminate) {
    _indeterminate = indeterminate;
    setNeedsDisplay(true);
}

void ProgressIndicator::startAnimation() {
    _animating = true;
    setNeedsDisplay(true);
}

void ProgressIndicator::stopAnimation() {
    _animating = false;
    setNeedsDisplay(true);
}

void ProgressIndicator::draw(GraphicsContext& context, Rect) {
    if (!_animating && !_displayedWhenStopped) {
        return;
    }
    if (_style == ProgressIndicatorStyle::spinning || _indeterminate) {
        context.strokeRoundedRect(bounds(), bounds().height() / 2, Color::controlAccentColor());
        return;
    }
    Rect b = bounds();
    context.fillRoundedRect(b, b.height() / 2, Color::separatorColor());
    // At 25 in 0...100, a 200 wide view gets a 50 wide fill.
    context.fillRoundedRect({b.minX(), b.minY(), b.width() * fractionCompleted(), b.height()}, b.height() / 2,
                            Color::controlAccentColor());
}

} // namespace appkit
