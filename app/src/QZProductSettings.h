#pragma once
// Settings of the product that are not the user's: where the maker is
// reached. One place, so a rebranded build changes them here alone.
#include <string>

namespace QZProductSettings {

// Named in the crash-reset alert.
inline std::string supportEmailAddress() {
    return "support@brackwell.com";
}

// The maker's support web site: handed-over pages of it open the support
// dialog, and link problem reports go to it.
inline std::string supportWebSiteHost() {
    return "brackwell.com";
}

// Pages of the support site whose hand-over opens the support dialog.
inline constexpr const char* kSupportPagePathPrefix = "/support/kestro";

} // namespace QZProductSettings
