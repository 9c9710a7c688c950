#pragma once
// What the views of a download tile share about their look: the dark vibrant
// appearance that tiles keep whatever the window's appearance is, the glass
// style of newer systems (larger radii, glass behind the status bar), and the
// kit buttons' tint opacity.
#include "platform/appkit/Button.h"
#include "platform/foundation/Bundle.h"

#include <optional>
#include <string>

namespace QZTileAppearance {

inline constexpr const char* kVibrantDarkAppearanceName = "NSAppearanceNameVibrantDark";

// From macOS 26 on, tiles, their status bar and the progress bar use glass.
[[nodiscard]] inline bool usesGlass() {
    return foundation::ProcessInfo::processInfo().isOperatingSystemAtLeast({26, 0, 0});
}

// The kit button's tintAlpha: the opacity of its symbol's white tint. The
// kit's button has no field of its own for it, so the tint colour carries it.
inline void setTintAlpha(appkit::Button& button, double alpha) {
    button.setContentTintColor(appkit::Color(1, 1, 1, alpha, "tintAlpha"));
}
[[nodiscard]] inline std::optional<double> tintAlpha(const appkit::Button& button) {
    const auto& tint = button.contentTintColor();
    if (!tint || tint->name() != "tintAlpha") {
        return std::nullopt;
    }
    return tint->alpha();
}

} // namespace QZTileAppearance
