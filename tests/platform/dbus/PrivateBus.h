#pragma once
// A private D-Bus daemon for one test, listening on a socket in the test's
// temporary folder, so tests of desktop services never reach the real
// session or system bus. Killed when the object goes.
#include "platform/foundation/Process.h"

#include <filesystem>
#include <memory>
#include <string>

namespace testsupport {

class PrivateBus {
public:
    // Null when dbus-daemon is missing or does not come up; `why` says which.
    [[nodiscard]] static std::unique_ptr<PrivateBus> start(std::string* why = nullptr);
    ~PrivateBus();

    [[nodiscard]] const std::string& address() const { return _address; }
    // Ends the daemon now, as a bus that goes away would.
    void stop();

    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

private:
    PrivateBus() = default;
    std::filesystem::path _folder;
    std::string _address;
    foundation::Process _daemon;
};

} // namespace testsupport
