#pragma once
// Web pages of the maker and the product that the menus and alerts open.
// The addresses are settings of the product (a rebranded build changes them
// here alone); the paths are fixed.
#include "platform/foundation/URL.h"

#include <string>

namespace QZProductPages {

inline constexpr const char* kMakerSite = "https://brackwell.com";
inline constexpr const char* kProductSite = "https://kestro.brackwell.com";

inline constexpr const char* kReleaseNotesPath = "/trial/kestro/v4/rnotes.html";
inline constexpr const char* kEULAPath = "/policy/eula/";
inline constexpr const char* kMacUpdatePath = "/macupdate.php";

inline foundation::URL releaseNotes() {
    return *foundation::URL::make(std::string(kMakerSite) + kReleaseNotesPath);
}
inline foundation::URL eula() {
    return *foundation::URL::make(std::string(kMakerSite) + kEULAPath);
}
inline foundation::URL macUpdate() {
    return *foundation::URL::make(std::string(kProductSite) + kMacUpdatePath);
}
inline foundation::URL facebookPage() {
    return *foundation::URL::make("https://www.facebook.com/brackwell");
}
// Why DRM-protected media cannot be downloaded.
inline foundation::URL drmProtectedContent() {
    return *foundation::URL::make(std::string(kProductSite) + "/help/drm-protected-content/");
}

// The maker's article behind the solidarity flag of the Appearance pane.
inline foundation::URL solidarityInformation() {
    return *foundation::URL::make(std::string(kMakerSite) + "/let-there-be-peace/");
}

} // namespace QZProductPages
