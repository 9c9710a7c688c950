#pragma once
// The Hushmark kits' preferences and appearance helpers. The kits' keys that
// the engine reads too (the crash bookkeeping, the last support e-mail and
// report date, the drop zone, the custom FFmpeg path) are declared with the
// engine's in KestroCorePreferences.h and used from there; this header adds
// the rest.
#include "interfaces/KestroCore/KestroCorePreferences.h"
#include "interfaces/QZCore/QZPreferences.h"

namespace appkit {
class View;
}

// Posted (no object) when the application's appearance setting changed;
// views that draw themselves differently in dark mode refresh on it.
inline constexpr const char* AppearanceSettingsDidChange = "AppearanceSettingsDidChange";

// Posts AppearanceSettingsDidChange on the default centre.
void HMPostAppearanceSettingsDidChange();

namespace QZPrefs {

// Whether anonymous usage events may be collected (the privacy pane's first rule).
inline QZPreferenceProperty<bool> analyticsEnabled{"QZAnalyticsEnabled", false};

// QZPreferences.shouldUseDarkMode(for:): the view's effective appearance
// when it has one (a dark one answers true), else the application's
// appearance flag.
[[nodiscard]] bool shouldUseDarkMode(const appkit::View& view);

} // namespace QZPrefs
