#include "app/src/utils/SandboxMigration.h"

#include "app/src/preferences_keys/QZApplicationPreferenceKeys.h"

#include "interfaces/QZCore/QZAppSetup.h"
#include "interfaces/QZCore/QZLog.h"
#include "interfaces/QZCore/QZPreferences.h"
#include "interfaces/QZCore/QZSystemInfo.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UserDefaults.h"

#include <string>

namespace {

// The edition follows the bundle identifier's "-appvat" suffix.
bool isAppvatBundle() {
    return QZAppSetup::isAppvatEdition();
}

// The unqualified name of a property-list value's kind, as the cast failure
// line names it.
std::string typeName(const foundation::Value& value) {
    if (value.isBool()) {
        return "Bool";
    }
    if (value.isInteger()) {
        return "Int";
    }
    if (value.isReal()) {
        return "Double";
    }
    if (value.isString()) {
        return "String";
    }
    if (value.isData()) {
        return "Data";
    }
    if (value.isDate()) {
        return "Date";
    }
    if (value.isArray()) {
        return "Array<Any>";
    }
    if (value.isDictionary()) {
        return "Dictionary<String, Any>";
    }
    return "Optional<Any>";
}

std::string fileURLString(const std::filesystem::path& path, bool isDirectory = false) {
    return foundation::URL::fileURL(path, isDirectory).absoluteString();
}

} // namespace

SandboxMigration::SandboxMigration(std::filesystem::path legacyHome) : _legacyHome(std::move(legacyHome)) {}

std::filesystem::path SandboxMigration::defaultLegacyHome() {
    // A program that runs with another $HOME (a service, a test, a second
    // profile) keeps its data there: the home of the user database would
    // reach into a folder the rest of the program never uses.
    return foundation::folders::home();
}

std::filesystem::path SandboxMigration::legacyApplicationSupportFolder() const {
    // The Appvat edition kept its data under its own bundle identifier.
    const std::string folderName =
        isAppvatBundle() ? QZAppSetup::bundleIdentifier() : kLegacyBundleIdentifier;
    return _legacyHome / "Library" / "Application Support" / folderName;
}

std::filesystem::path SandboxMigration::legacyPreferencesFile() const {
    return _legacyHome / "Library" / "Preferences" / (std::string(kLegacyBundleIdentifier) + ".plist");
}

std::filesystem::path SandboxMigration::migratedApplicationSupportFolder() {
    return applicationSupportDirectory() / QZAppSetup::bundleIdentifier();
}

void SandboxMigration::performIfNecessary() const {
    if (QZPrefKeys::didPerformSandboxMigration.read()) {
        return;
    }
    bool migratedAnything = _migrateApplicationSupportFolder();
    if (!isAppvatBundle()) {
        migratedAnything = _migratePreferences() || migratedAnything;
        // Only a migration that moved something over is worth a line: a first
        // launch on a machine that never had the earlier edition migrates
        // nothing.
        if (migratedAnything) {
            QZLog("Sandbox migration performed.");
        }
    }
    QZPreferences::shared()->perform([] { QZPrefKeys::didPerformSandboxMigration.write(true); });
}

bool SandboxMigration::_migrateApplicationSupportFolder() const {
    const auto source = legacyApplicationSupportFolder();
    const auto destination = migratedApplicationSupportFolder();
    const auto& files = foundation::FileManager::defaultManager();
    try {
        // The platform's container always has its Application Support folder;
        // the XDG data folder may not exist yet on a fresh account.
        if (files.fileExists(source)) {
            files.createDirectory(destination.parent_path(), true);
        }
        files.copyItem(source, destination);
        return true;
    } catch (const foundation::Error& error) {
        QZLog("Failed to migrate " + source.string() + " to " + fileURLString(destination, true) + ": " +
              error.description);
        return false;
    }
}

bool SandboxMigration::_migratePreferences() const {
    const auto sourceFile = legacyPreferencesFile();
    auto& defaults = foundation::UserDefaults::standard();
    const std::string source = fileURLString(sourceFile);
    const std::string destination = fileURLString(defaults.file());

    foundation::Value root;
    try {
        root = foundation::plist::readFile(sourceFile);
    } catch (const foundation::Error& error) {
        QZLog("Failed to migrate " + source + " to " + destination + ": " + error.description);
        return false;
    }
    const auto* dictionary = root.dictionary();
    if (!dictionary) {
        QZLog("Failed to cast " + typeName(root) + " to [String : Any] - " + root.description());
        return false;
    }
    // Every key of the earlier file comes over, replacing a value of the same
    // key: the earlier edition's settings are the user's settings.
    for (const auto& [key, value] : *dictionary) {
        defaults.set(value, key);
    }
    defaults.synchronize();
    return true;
}
