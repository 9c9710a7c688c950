#pragma once
// Copies, once per user, what an earlier edition of the application left in
// the user's real home folder: its Application Support folder and its
// preferences file. On Linux the earlier edition's folders are the same paths
// under the user's home folder ($HOME, as every other folder of the program
// follows it); the destinations are the XDG folders the foundation maps the
// platform's folders to.
//
// Runs while the application delegate is created, before any window.
#include <filesystem>
#include <string>

class SandboxMigration final {
public:
    // The earlier edition's home folder: $HOME (the user database's home when
    // it is unset), or another one (tests).
    explicit SandboxMigration(std::filesystem::path legacyHome = defaultLegacyHome());
    [[nodiscard]] static std::filesystem::path defaultLegacyHome();

    // Guarded by "QZDidPerformSandboxMigration": after the first run (whether
    // or not anything could be copied) it never runs again.
    void performIfNecessary() const;

    // The paths involved, for the log lines and for tests.
    [[nodiscard]] std::filesystem::path legacyApplicationSupportFolder() const;
    [[nodiscard]] std::filesystem::path legacyPreferencesFile() const;
    [[nodiscard]] static std::filesystem::path migratedApplicationSupportFolder();

    static constexpr const char* kLegacyBundleIdentifier = "com.brackwell.Kestro-3";

private:
    // Each answers whether something was actually migrated.
    [[nodiscard]] bool _migrateApplicationSupportFolder() const;
    [[nodiscard]] bool _migratePreferences() const;

    std::filesystem::path _legacyHome;
};
