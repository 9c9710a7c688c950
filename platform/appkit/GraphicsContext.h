#pragma once
// A drawing context that records what is drawn instead of drawing it, so a
// view's drawing can be checked operation by operation. The only transform is
// a translation (set by View::display when it walks a view tree); recorded
// rectangles and points are in the context's base coordinates.
#include "platform/appkit/Color.h"
#include "platform/appkit/Font.h"
#include "platform/appkit/Geometry.h"

#include <optional>
#include <string>
#include <vector>

namespace appkit {

struct GraphicsOperation {
    enum class Kind {
        fillRect,
        strokeRect,
        fillRoundedRect,
        strokeRoundedRect,
        fillEllipse,
        strokeLine,
        drawText,
        drawImage
    };
    Kind kind = Kind::fillRect;
    Rect rect;            // target rectangle; for drawText at a point, origin with the measured size
    Point from, to;       // strokeLine
    Color color;          // fill/stroke/text colour
    double lineWidth = 0; // strokes
    double cornerRadius = 0;
    std::string text;          // drawText
    Font font;                 // drawText
    bool centered = false;     // drawText: centred in `rect`
    std::string imageName;     // drawImage
    std::optional<Color> tint; // drawImage: template image tinted with this colour
    double alpha = 1;          // the operation's opacity times the context's current alpha
};

class GraphicsContext {
public:
    void fillRect(Rect rect, const Color& color);
    void strokeRect(Rect rect, const Color& color, double lineWidth = 1);
    void fillRoundedRect(Rect rect, double radius, const Color& color);
    void strokeRoundedRect(Rect rect, double radius, const Color& color, double lineWidth = 1);
    void fillEllipse(Rect rect, const Color& color);
    void strokeLine(Point from, Point to, const Color& color, double lineWidth = 1);
    // Text whose baseline origin is `at`; the recorded rect is at..at+measured size.
    void drawText(const std::string& text, Point at, const Font& font, const Color& color);
    // Text centred in `rect` (its measured size centred on the rect's middle).
    void drawTextCentered(const std::string& text, Rect rect, const Font& font, const Color& color);
    void drawImage(const std::string& imageName, Rect rect, double opacity = 1,
                   std::optional<Color> tint = std::nullopt);

    // State: translation and alpha, saved and restored in pairs.
    void saveGState();
    void restoreGState();
    void translate(double dx, double dy);
    void setAlpha(double alpha); // multiplies with the saved state's alpha
    [[nodiscard]] double alpha() const { return _state.alpha; }

    [[nodiscard]] const std::vector<GraphicsOperation>& operations() const { return _ops; }
    [[nodiscard]] std::vector<GraphicsOperation> operations(GraphicsOperation::Kind kind) const;
    // Every drawn text, in order.
    [[nodiscard]] std::vector<std::string> texts() const;
    void clear() { _ops.clear(); }

private:
    struct State {
        double dx = 0, dy = 0, alpha = 1;
    };
    Rect map(Rect r) const { return r.offsetBy(_state.dx, _state.dy); }
    Point map(Point p) const { return {p.x + _state.dx, p.y + _state.dy}; }
    void record(GraphicsOperation op);
    State _state;
    std::vector<State> _saved;
    std::vector<GraphicsOperation> _ops;
};

} // namespace appkit
