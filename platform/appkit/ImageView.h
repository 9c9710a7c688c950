#pragma once
// Shows an image by its asset name (images are names here; nothing is decoded).
#include "platform/appkit/Color.h"
#include "platform/appkit/Control.h"

#include <optional>
#include <string>

namespace appkit {

enum class ImageScaling { proportionallyDown, axesIndependently, none, proportionallyUpOrDown };

class ImageView : public Control {
public:
    ImageView() = default;
    explicit ImageView(std::optional<std::string> imageName) : _imageName(std::move(imageName)) {}

    [[nodiscard]] const std::optional<std::string>& imageName() const { return _imageName; }
    void setImageName(std::optional<std::string> name);
    [[nodiscard]] ImageScaling imageScaling() const { return _scaling; }
    void setImageScaling(ImageScaling scaling) { _scaling = scaling; }
    [[nodiscard]] const std::optional<Color>& contentTintColor() const { return _tint; }
    void setContentTintColor(std::optional<Color> color) { _tint = std::move(color); }
    [[nodiscard]] bool isEditable() const { return _editable; }
    void setEditable(bool editable) { _editable = editable; }

    // Draws the image over the bounds (nothing without an image).
    void draw(GraphicsContext& context, Rect dirtyRect) override;

private:
    std::optional<std::string> _imageName;
    ImageScaling _scaling = ImageScaling::proportionallyDown;
    std::optional<Color> _tint;
    bool _editable = false;
};

} // namespace appkit
