#pragma once
// Power assertions: named requests that keep the computer from sleeping
// while something important runs (a download). Everything goes through one
// injectable backend: the recorder by default (tests), the login manager's
// inhibitor locks in the program (LogindPowerAssertionBackend).
//
// create() answers a handle, or none when the backend refuses; release()
// gives the assertion back (an unknown or released handle is ignored).
// Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace power {

class PowerAssertionBackend {
public:
    virtual ~PowerAssertionBackend() = default;
    [[nodiscard]] virtual std::optional<std::uint64_t> create(const std::string& name) = 0;
    virtual void release(std::uint64_t handle) = 0;
};

class PowerAssertions {
public:
    static PowerAssertions& shared();

    [[nodiscard]] std::optional<std::uint64_t> create(const std::string& name) {
        return _backend->create(name);
    }
    void release(std::uint64_t handle) { _backend->release(handle); }

    // Null puts a fresh recorder back.
    void setBackend(std::shared_ptr<PowerAssertionBackend> backend);
    [[nodiscard]] PowerAssertionBackend& backend() const { return *_backend; }
    [[nodiscard]] std::shared_ptr<PowerAssertionBackend> sharedBackend() const { return _backend; }

    static void resetForTesting();

    PowerAssertions(const PowerAssertions&) = delete;
    PowerAssertions& operator=(const PowerAssertions&) = delete;

private:
    PowerAssertions();
    std::shared_ptr<PowerAssertionBackend> _backend;
};

} // namespace power
