#pragma once
// Power assertions on Linux: each one is an inhibitor lock of systemd-logind
// ("sleep:idle", mode "block"), taken over the system bus and held as the
// descriptor logind hands back; closing the descriptor gives it back.
//
// create() never blocks: the lock is asked for on a background queue, and an
// assertion released before logind answered closes its descriptor when it
// arrives. Where logind cannot be reached the assertion is only recorded
// (one log line says so), so a download still starts.
#include "platform/dbus/Connection.h"
#include "platform/power/PowerAssertions.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace power {

class LogindPowerAssertionBackend final : public PowerAssertionBackend {
public:
    static constexpr const char* kService = "org.freedesktop.login1";
    static constexpr const char* kPath = "/org/freedesktop/login1";
    static constexpr const char* kInterface = "org.freedesktop.login1.Manager";
    static constexpr const char* kWhat = "sleep:idle";
    static constexpr const char* kMode = "block";

    // `busAddress` none: the system bus. `applicationName` none: the bundle's name.
    explicit LogindPowerAssertionBackend(std::optional<std::string> busAddress = std::nullopt,
                                         std::optional<std::string> applicationName = std::nullopt);
    // Gives every lock back.
    ~LogindPowerAssertionBackend() override;

    // Makes one for the system bus and installs it in PowerAssertions::shared().
    static std::shared_ptr<LogindPowerAssertionBackend> install();

    std::optional<std::uint64_t> create(const std::string& name) override;
    void release(std::uint64_t handle) override;

    // The names of the assertions taken and not released, in the order taken.
    [[nodiscard]] std::vector<std::string> heldNames() const;
    // How many of them hold a lock from logind right now (any thread).
    [[nodiscard]] std::size_t heldLockCount() const;

    LogindPowerAssertionBackend(const LogindPowerAssertionBackend&) = delete;
    LogindPowerAssertionBackend& operator=(const LogindPowerAssertionBackend&) = delete;

    struct State;

private:
    std::shared_ptr<State> _state;
};

} // namespace power
