/*
 * Starts a separate dbus-daemon and hands it out only once a client has connected to it. start
 * makes a unique folder, points the daemon at a socket inside it, then polls until a connection
 * opens. Once the object exists, an early return destroys it, so the destructor ends the daemon
 * and clears the folder.
 */
#include "tests/platform/dbus/PrivateBus.h"

#include "platform/dbus/Connection.h"
#include "platform/foundation/RunLoop.h"

#include <cstdlib>
#include <unistd.h>

namespace testsupport {

std::unique_ptr<PrivateBus> PrivateBus::start(std::string* why) {
    auto say = [&](const std::string& reason) {
        if (why) {
            *why = reason;
        }
        return nullptr;
    };
    auto daemon = foundation::findExecutable("dbus-daemon");
    if (!daemon) {
        daemon = foundation::findExecutable("dbus-daemon", "/usr/bin:/bin");
    }
    if (!daemon) {
        return say("dbus-daemon is not installed");
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/bus-XXXXXX";
    // mkdtemp fills in the XXXXXX in place, so templ holds the real folder name from here on.
    if (!mkdtemp(templ.data())) {
        return say("no temporary folder for the bus socket");
    }
    std::unique_ptr<PrivateBus> bus(new PrivateBus);
    bus->_folder = templ;
    auto socket = bus->_folder / "bus";
    bus->_address = "unix:path=" + socket.string();
    bus->_daemon.executablePath = *daemon;
    bus->_daemon.arguments = {"--session", "--nofork", "--nopidfile", "--address=" + bus->_address};
    bus->_daemon.standardOutput = foundation::Process::Output::discard;
    bus->_daemon.standardError = foundation::Process::Output::discard;
    try {
        bus->_daemon.launch();
    } catch (const foundation::Error& e) {
        return say("dbus-daemon did not start: " + e.description);
    }
    std::shared_ptr<dbus::Connection> probe;
    bool up = foundation::RunLoop::main().runUntil(
        [&] {
            // An exited daemon ends the wait early; probe is still null then, which the check
            // below turns into a failure.
            if (!bus->_daemon.isRunning()) {
                return true;
            }
            if (std::filesystem::exists(socket)) {
                probe = dbus::Connection::open(bus->_address);
            }
            return probe != nullptr;
        },
        10);
    if (!up || !probe) {
        return say("dbus-daemon did not come up");
    }
    return bus;
}

void PrivateBus::stop() {
    if (_daemon.isRunning()) {
        _daemon.terminate();
        _daemon.waitUntilExit(10);
    }
}

PrivateBus::~PrivateBus() {
    // The daemon goes first because its socket lies in the folder. The error code keeps remove_all
    // from throwing in a destructor.
    stop();
    std::error_code ec;
    std::filesystem::remove_all(_folder, ec);
}

} // namespace testsupport
