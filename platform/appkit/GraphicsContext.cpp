/*
 * Turns each drawing call into a GraphicsOperation appended to one list, and paints nothing. A
 * drawing method shifts its geometry by the current translation, fills in the fields its kind uses
 * and hands the operation to record(), which applies the current alpha and stores it. Translation
 * and alpha sit in one state that saveGState() and restoreGState() stack, so changing them affects
 * only operations recorded afterwards.
 */
#include "platform/appkit/GraphicsContext.h"

namespace appkit {

// Each drawing method ends here, so the context's alpha is applied once. An operation starts at
// alpha 1, except that drawImage puts its opacity there first: opacity 0.5 under a context alpha
// of 0.5 is stored as 0.25.
void GraphicsContext::record(GraphicsOperation op) {
    op.alpha *= _state.alpha;
    _ops.push_back(std::move(op));
}

void GraphicsContext::fillRect(Rect rect, const Color& color) {
    GraphicsOperation op;
    op.kind = GraphicsOperation::Kind::fillRect;
    op.rect = map(rect);
    op.color = color;
    record(std::move(op));
}

void GraphicsContext::strokeRect(Rect rect, const Color& color, double lineWidth) {
    GraphicsOperation op;
    op.kind = GraphicsOperation::Kind::strokeRect;
    op.rect = map(rect);
    op.color = color;
    op.lineWidth = lineWidth;
    record(std::move(op));
}

void GraphicsContext::fillRoundedRect(Rect rect, double radius, const Color& color) {
    GraphicsOperation op;
    op.kind = GraphicsOperation::Kind::fillRoundedRect;
    op.rect = map(rect);
    op.cornerRadius = radius;
    op.color = color;
    record(std::move(op));
}

void GraphicsContext::strokeRoundedRect(Rect rect, double radius, const Color& color, double lineWidth) {
    GraphicsOperation op;
    op.kind = GraphicsOperation::Kind::strokeRoundedRect;
    op.rect = map(rect);
    op.cornerRadius = radius;
    op.color = color;
    op.lineWidth = lineWidth;
    record(std::move(op));
}

void GraphicsContext::fillEllipse(Rect rect, const Color& color) {
    GraphicsOperation op;
    op.kind = GraphicsOperation::Kind::fillEllipse;
    op.rect = map(rect);
    op.color = color;
    record(std::move(op));
}

void GraphicsContext::strokeLine(Point from, Point to, const Color& color, double lineWidth) {
    GraphicsOperation op;
    op.kind = GraphicsOperation::Kind::strokeLine;
    op.from = map(from);
    op.to = map(to);
    op.color = color;
    op.lineWidth = lineWidth;
    record(std::move(op));
}

void GraphicsContext::drawText(const std::string& text, Point at, const Font& font, const Color& color) {
    GraphicsOperation op;
    op.kind = GraphicsOperation::Kind::drawText;
    op.rect = map(Rect(at, font.sizeOf(text)));
    op.text = text;
    op.font = font;
    op.color = color;
    record(std::move(op));
}

void GraphicsContext::drawTextCentered(const std::string& text, Rect rect, const Font& font,
                                       const Color& color) {
    // "abcd" at size 10 measures 24 by 12, so in a rect of (0, 0, 100, 20) it is recorded at (38,
    // 4). Text larger than the rect starts outside it, as nothing clips.
    Size size = font.sizeOf(text);
    GraphicsOperation op;
    op.kind = GraphicsOperation::Kind::drawText;
    op.rect = map(Rect(rect.midX() - size.width / 2, rect.midY() - size.height / 2, size.width, size.height));
    op.text = text;
    op.font = font;
    op.color = color;
    op.centered = true;
    record(std::move(op));
}

void GraphicsContext::drawImage(const std::string& imageName, Rect rect, double opacity,
                                std::optional<Color> tint) {
    GraphicsOperation op;
    op.kind = GraphicsOperation::Kind::drawImage;
    op.rect = map(rect);
    op.imageName = imageName;
    op.alpha = opacity;
    op.tint = std::move(tint);
    record(std::move(op));
}

void GraphicsContext::saveGState() {
    _saved.push_back(_state);
}

void GraphicsContext::restoreGState() {
    // A restore without a matching save leaves the state as it is.
    if (!_saved.empty()) {
        _state = _saved.back();
        _saved.pop_back();
    }
}

// Offsets add up: translate(10, 0) and then translate(5, 0) shift later operations by 15.
void GraphicsContext::translate(double dx, double dy) {
    _state.dx += dx;
    _state.dy += dy;
}

void GraphicsContext::setAlpha(double alpha) {
    // The base is the alpha at the last save, not the current one, so repeated calls replace each
    // other. With 0.5 saved, setAlpha(0.5) gives 0.25 however often it is called; with nothing
    // saved it gives 0.5.
    double base = _saved.empty() ? 1.0 : _saved.back().alpha;
    _state.alpha = base * alpha;
}

// Copies the matches in drawing order, so the result survives clear().
std::vector<GraphicsOperation> GraphicsContext::operations(GraphicsOperation::Kind kind) const {
    std::vector<GraphicsOperation> result;
    for (const auto& op : _ops) {
        if (op.kind == kind) {
            result.push_back(op);
        }
    }
    return result;
}

std::vector<std::string> GraphicsContext::texts() const {
    std::vector<std::string> result;
    for (const auto& op : _ops) {
        if (op.kind == GraphicsOperation::Kind::drawText) {
            result.push_back(op.text);
        }
    }
    return result;
}

} // namespace appkit
