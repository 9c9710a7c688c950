#pragma once
// An image made by drawing, as the platform's image with a drawing handler:
// a size, whether its y axis points down, and a handler that paints it. There
// is no raster here: drawing the image runs the handler into a recording
// context, so what an image shows can be checked operation by operation. The
// handler runs each time the image is drawn, so it sees the state of that
// moment (as the platform's does).
#include "platform/appkit/GraphicsContext.h"

#include <functional>
#include <memory>
#include <vector>

class QZDrawnImage final {
public:
    // Paints into the context within the rectangle (the image's bounds);
    // returns whether the drawing succeeded.
    using DrawingHandler = std::function<bool(appkit::GraphicsContext& context, appkit::Rect rect)>;

    QZDrawnImage(appkit::Size size, bool flipped, DrawingHandler handler);
    [[nodiscard]] static std::shared_ptr<QZDrawnImage> make(appkit::Size size, bool flipped,
                                                            DrawingHandler handler) {
        return std::make_shared<QZDrawnImage>(size, flipped, std::move(handler));
    }

    [[nodiscard]] appkit::Size size() const { return _size; }
    [[nodiscard]] bool isFlipped() const { return _flipped; }
    [[nodiscard]] bool isTemplate() const { return _template; }
    void setTemplate(bool isTemplate) { _template = isTemplate; }

    // Runs the handler into `context` (in the image's own coordinates).
    bool draw(appkit::GraphicsContext& context) const;
    // One drawing, recorded afresh.
    [[nodiscard]] std::vector<appkit::GraphicsOperation> operations() const;

private:
    appkit::Size _size;
    bool _flipped;
    bool _template = false;
    DrawingHandler _handler;
};
