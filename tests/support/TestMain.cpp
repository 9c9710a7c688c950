// The main of every test executable. Every test gets a private, empty HOME and
// XDG folders (so nothing touches the developer's real files and no test sees
// another's preferences), a fresh virtual clock and fresh shared preference
// domains.
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// One instance serves the whole run: the constructor makes a root folder, OnTestStart empties and
// refills it before each test's fixture is constructed, and the destructor removes it.
class FreshState : public testing::EmptyTestEventListener {
public:
    FreshState() {
        std::string templ = std::filesystem::temp_directory_path().string() + "/kestro-test-XXXXXX";
        if (!mkdtemp(templ.data())) {
            std::abort();
        }
        _root = templ;
        // Inherited values would lead tests to the developer's session bus and download folder.
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        unsetenv("XDG_DOWNLOAD_DIR");
    }
    ~FreshState() override {
        std::error_code ec;
        std::filesystem::remove_all(_root, ec);
    }

    void OnTestStart(const testing::TestInfo&) override {
        std::error_code ec;
        std::filesystem::remove_all(_root / "home", ec);
        std::filesystem::remove_all(_root / "run", ec);
        std::filesystem::remove_all(_root / "tmp", ec);
        // Creates the folder before exporting it, replacing any inherited value: "home/.cache"
        // becomes <root>/home/.cache in XDG_CACHE_HOME.
        auto set = [&](const char* var, const std::string& sub) {
            std::filesystem::create_directories(_root / sub);
            setenv(var, (_root / sub).c_str(), 1);
        };
        set("HOME", "home");
        set("XDG_CONFIG_HOME", "home/.config");
        set("XDG_DATA_HOME", "home/.local/share");
        set("XDG_CACHE_HOME", "home/.cache");
        set("XDG_STATE_HOME", "home/.local/state");
        set("XDG_RUNTIME_DIR", "run");
        // The XDG rules want the runtime folder open to its owner alone, while create_directories
        // leaves the mode to the umask.
        std::filesystem::permissions(_root / "run", std::filesystem::perms::owner_all);
        set("TMPDIR", "tmp");
        // The resets come last, when the variables already name the new folders.
        foundation::UserDefaults::resetSharedForTesting();
        foundation::RunLoop::main().adoptCurrentThreadAsMain();
        foundation::RunLoop::main().resetForTesting();
    }

private:
    std::filesystem::path _root;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    // The listener list takes ownership and deletes the object, which is what runs the destructor
    // that removes the root.
    testing::UnitTest::GetInstance()->listeners().Append(new FreshState);
    return RUN_ALL_TESTS();
}
