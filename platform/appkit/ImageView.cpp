/*
 * Records one drawImage over the whole bounds when a name is set, and requests redisplay whenever
 * the name is assigned.
 */
#include "platform/appkit/ImageView.h"

#include "platform/appkit/GraphicsContext.h"

namespace appkit {

void ImageView::setImageName(std::optional<std::string> name) {
    _imageName = std::move(name);
    setNeedsDisplay(true);
}

void ImageView::draw(GraphicsContext& context, Rect) {
    if (_imageName) {
        context.drawImage(*_imageName, bounds(), 1, _tint);
    }
}

} // namespace appkit
