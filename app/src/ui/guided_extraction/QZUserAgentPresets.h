#pragma once
// The twenty user-agent presets of the guided-extraction window's preset
// menu, in menu order: each title shown as it stands (not translated) and
// the kit's agent of the same name.
#include "interfaces/QZCore/QZUserAgent.h"

#include <array>
#include <string_view>

struct QZUserAgentPreset {
    std::string_view title;
    std::string_view value;
};

[[nodiscard]] constexpr std::array<QZUserAgentPreset, 20> QZUserAgentPresets() {
    using macOS = QZUserAgent::macOS;
    using iOS = QZUserAgent::iOS;
    return {{
        {"Chrome 56", macOS::Chrome56},         {"Chrome 69", macOS::Chrome69},
        {"Chrome 79", macOS::Chrome79},         {"Chrome 89", macOS::Chrome89},
        {"Chrome 113", macOS::Chrome113},       {"Chrome 140", macOS::Chrome140},
        {"Firefox 54", macOS::Firefox54},       {"Firefox 62", macOS::Firefox62},
        {"Firefox 109", macOS::Firefox109},     {"Firefox 143", macOS::Firefox143},
        {"Safari 10 (macOS)", macOS::Safari10}, {"Safari 12 (macOS)", macOS::Safari12},
        {"Safari 14 (macOS)", macOS::Safari14}, {"Safari 16 (macOS)", macOS::Safari16},
        {"Safari 26 (macOS)", macOS::Safari26}, {"Safari 8 (iOS)", iOS::Safari8},
        {"Safari 11 (iOS)", iOS::Safari11},     {"Safari 14 (iOS)", iOS::Safari14},
        {"Safari 16 (iOS)", iOS::Safari16},     {"Safari 26 (iOS)", iOS::Safari26},
    }};
}

// One of the macOS Safari presets (10, 12, 14, 16, 26).
[[nodiscard]] constexpr bool QZIsDesktopSafariPreset(std::string_view agent) {
    using macOS = QZUserAgent::macOS;
    for (std::string_view preset :
         {macOS::Safari10, macOS::Safari12, macOS::Safari14, macOS::Safari16, macOS::Safari26}) {
        if (agent == preset) {
            return true;
        }
    }
    return false;
}

// One of the iOS Safari presets (8, 11, 14, 16, 26).
[[nodiscard]] constexpr bool QZIsMobileSafariPreset(std::string_view agent) {
    using iOS = QZUserAgent::iOS;
    for (std::string_view preset :
         {iOS::Safari8, iOS::Safari11, iOS::Safari14, iOS::Safari16, iOS::Safari26}) {
        if (agent == preset) {
            return true;
        }
    }
    return false;
}
