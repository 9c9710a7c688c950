#pragma once
// The settings the Safari extension reads, kept in a property-list file of
// their own that the application and the extension share:
// "SafariExtensionPreferences.plist" at the top of the application group
// container "K3XW8TQ2LN.com.brackwell.Kestro.Safari". The application writes
// it from its settings pane; the extension reads it when it sends links.
//
//     if (SafariPreferences::readValue(SafariPreferences::Keys::passCookiesToKestro)) ...
//     SafariPreferences::defaults()["QZSafariPassCookiesToKestro"] = true;
//     SafariPreferences::synchronize();
//
// The file is read once per process, on first use; writers change the
// dictionary in memory and then synchronize(), so the application sees its
// own changes at once and the extension sees them when it starts anew. On
// its first use in the application (never in the extension) a missing file
// is copied from the container of the earlier group
// "com.brackwell.Kestro.Safari".
//
// Built into the application and into the Safari extension, so it depends on
// the foundation alone. Main thread.
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

#include <array>
#include <string_view>

class SafariPreferences final {
public:
    static constexpr const char* groupIdentifier = "K3XW8TQ2LN.com.brackwell.Kestro.Safari";
    static constexpr const char* earlierGroupIdentifier = "com.brackwell.Kestro.Safari";
    static constexpr const char* fileName = "SafariExtensionPreferences.plist";
    // The Safari extension's bundle identifier contains this.
    static constexpr const char* extensionBundleIdentifierMarker = "Kestro-Extension";

    // SafariPreferences.Keys; rawValue() is the key in the file.
    enum class Keys {
        closeTabAfterSendingLink,                // default false
        hidePostprocessingContextualMenuOptions, // default true
        sendLinksWithoutActivation,              // default true
        passCookiesToKestro,                     // default false
    };
    static constexpr std::array<Keys, 4> allKeys = {
        Keys::closeTabAfterSendingLink, Keys::hidePostprocessingContextualMenuOptions,
        Keys::sendLinksWithoutActivation, Keys::passCookiesToKestro};
    [[nodiscard]] static std::string_view rawValue(Keys key);
    // What a key reads while the file has no Boolean under it.
    [[nodiscard]] static bool defaultValue(Keys key);

    // readValue(for:)
    [[nodiscard]] static bool readValue(Keys key);
    // The file's contents as read on first use (empty when the file was
    // missing or not a dictionary property list); other keys are kept.
    [[nodiscard]] static foundation::Dictionary& defaults();
    // The file's location, worked out once (with the one-time copy).
    [[nodiscard]] static const foundation::URL& defaultsURL();
    // Writes defaults() to defaultsURL(). A failure prints one line to the
    // standard output; the dictionary keeps the new values.
    static void synchronize();

    // Forgets the location and the contents, so the next use starts over.
    static void resetForTesting();

    SafariPreferences() = delete;
};
