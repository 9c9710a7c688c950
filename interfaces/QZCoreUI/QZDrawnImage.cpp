#include "interfaces/QZCoreUI/QZDrawnImage.h"

QZDrawnImage::QZDrawnImage(appkit::Size size, bool flipped, DrawingHandler handler)
    : _size(size), _flipped(flipped), _handler(std::move(handler)) {}

bool QZDrawnImage::draw(appkit::GraphicsContext& context) const {
    if (!_handler) {
        return false;
    }
    return _handler(context, appkit::Rect{{0, 0}, _size});
}

std::vector<appkit::GraphicsOperation> QZDrawnImage::operations() const {
    appkit::GraphicsContext context;
    draw(context);
    return context.operations();
}
