#include "app/src/safari_preferences/SafariPreferences.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"

#include <cstdio>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

// Four Booleans; a file far larger than that is not ours to read.
constexpr std::size_t kMaxFileSize = 1024 * 1024;

struct State {
    std::optional<foundation::URL> url;
    std::optional<foundation::Dictionary> defaults;
};

State& state() {
    static State instance;
    return instance;
}

// The application's first run with this group: bring the file over from the
// earlier group's container. Nothing is reported when there is nothing to
// copy.
void copyFromEarlierGroup(const fs::path& destination) {
    auto source = foundation::folders::groupContainer(SafariPreferences::earlierGroupIdentifier) /
                  SafariPreferences::fileName;
    auto& files = foundation::FileManager::defaultManager();
    try {
        // Read whole and written atomically, so an interrupted copy never
        // leaves half a file that would hide the earlier settings for good.
        auto bytes = files.contents(source);
        if (!bytes || bytes->size() > kMaxFileSize) {
            return;
        }
        files.createDirectory(destination.parent_path());
        files.writeAtomically(destination, *bytes);
    } catch (const foundation::Error&) {
        // As when the earlier container holds no file: the defaults apply.
    }
}

foundation::URL locate() {
    auto file =
        foundation::folders::groupContainer(SafariPreferences::groupIdentifier) / SafariPreferences::fileName;
    const auto& bundleIdentifier = foundation::Bundle::main().bundleIdentifier;
    // The extension never migrates; only the application does, once.
    if (bundleIdentifier.find(SafariPreferences::extensionBundleIdentifierMarker) == std::string::npos &&
        !bundleIdentifier.empty() && !foundation::FileManager::defaultManager().fileExists(file)) {
        copyFromEarlierGroup(file);
    }
    return foundation::URL::fileURL(file);
}

foundation::Dictionary load(const foundation::URL& url) {
    try {
        auto value = foundation::plist::readFile(url.path(), kMaxFileSize);
        if (auto dictionary = value.dictionary()) {
            return *dictionary;
        }
    } catch (const foundation::Error&) {
        // Missing or unreadable: every key reads its default.
    }
    return {};
}

} // namespace

std::string_view SafariPreferences::rawValue(Keys key) {
    switch (key) {
    case Keys::closeTabAfterSendingLink:
        return "CloseTabAfterSendingLink";
    case Keys::hidePostprocessingContextualMenuOptions:
        return "QZSafariHidePostprocessingContextualMenuOptions";
    case Keys::sendLinksWithoutActivation:
        return "QZSafariSendLinksWithoutActivation";
    case Keys::passCookiesToKestro:
        return "QZSafariPassCookiesToKestro";
    }
    return {};
}

bool SafariPreferences::defaultValue(Keys key) {
    switch (key) {
    case Keys::closeTabAfterSendingLink:
        return false;
    case Keys::hidePostprocessingContextualMenuOptions:
        return true;
    case Keys::sendLinksWithoutActivation:
        return true;
    case Keys::passCookiesToKestro:
        return false;
    }
    return false;
}

const foundation::URL& SafariPreferences::defaultsURL() {
    auto& s = state();
    if (!s.url) {
        s.url = locate();
    }
    return *s.url;
}

foundation::Dictionary& SafariPreferences::defaults() {
    auto& s = state();
    if (!s.defaults) {
        s.defaults = load(defaultsURL());
    }
    return *s.defaults;
}

bool SafariPreferences::readValue(Keys key) {
    const auto& values = defaults();
    auto it = values.find(std::string(rawValue(key)));
    if (it != values.end() && it->second.isBool()) {
        return *it->second.asBool();
    }
    return defaultValue(key);
}

void SafariPreferences::synchronize() {
    const auto& values = defaults();
    try {
        fs::path file = defaultsURL().path();
        auto& files = foundation::FileManager::defaultManager();
        files.createDirectory(file.parent_path());
        files.writeAtomically(file, foundation::plist::writeXML(foundation::Value(values)));
    } catch (const foundation::Error& error) {
        std::printf("Failed to write Safari Extension defaults: %s\n", error.description.c_str());
        std::fflush(stdout);
    }
}

void SafariPreferences::resetForTesting() {
    state() = State{};
}
