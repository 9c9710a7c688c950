#pragma once
// Translucent backgrounds: the visual-effect view (material, blending, state)
// and the glass-effect view of newer systems, which shows one content view
// inside a rounded glass shape. Nothing is blurred; the settings are kept so
// they can be checked.
#include "platform/appkit/View.h"

#include <memory>

namespace appkit {

// The platform's raw values.
enum class VisualEffectMaterial {
    titlebar = 3,
    selection = 4,
    menu = 5,
    popover = 6,
    sidebar = 7,
    headerView = 10,
    sheet = 11,
    windowBackground = 12,
    hudWindow = 13,
    fullScreenUI = 15,
    toolTip = 17,
    contentBackground = 18,
    underWindowBackground = 21,
    underPageBackground = 22
};
enum class VisualEffectBlendingMode { behindWindow = 0, withinWindow = 1 };
enum class VisualEffectState { followsWindowActiveState = 0, active = 1, inactive = 2 };

class VisualEffectView : public View {
public:
    VisualEffectView() = default;
    explicit VisualEffectView(Rect frame) : View(frame) {}

    [[nodiscard]] VisualEffectMaterial material() const { return _material; }
    void setMaterial(VisualEffectMaterial material) { _material = material; }
    [[nodiscard]] VisualEffectBlendingMode blendingMode() const { return _blending; }
    void setBlendingMode(VisualEffectBlendingMode mode) { _blending = mode; }
    [[nodiscard]] VisualEffectState state() const { return _state; }
    void setState(VisualEffectState state) { _state = state; }

private:
    VisualEffectMaterial _material = VisualEffectMaterial::windowBackground;
    VisualEffectBlendingMode _blending = VisualEffectBlendingMode::behindWindow;
    VisualEffectState _state = VisualEffectState::followsWindowActiveState;
};

class GlassEffectView : public View {
public:
    GlassEffectView() = default;
    explicit GlassEffectView(Rect frame) : View(frame) {}

    // The one view shown inside the glass; it becomes a subview filling it.
    [[nodiscard]] const std::shared_ptr<View>& contentView() const { return _content; }
    void setContentView(std::shared_ptr<View> view);
    [[nodiscard]] double cornerRadius() const { return _cornerRadius; }
    void setCornerRadius(double radius) { _cornerRadius = radius; }

    void setFrame(Rect frame) override;

private:
    std::shared_ptr<View> _content;
    double _cornerRadius = 0;
};

} // namespace appkit
