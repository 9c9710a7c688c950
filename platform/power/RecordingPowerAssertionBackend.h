#pragma once
// The power-assertion backend of tests: holds nothing, hands out handles,
// remembers what was taken and given back, and can be told to refuse.
// Keeps the most recent kMaxRecords names and releases.
#include "platform/power/PowerAssertions.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace power {

class RecordingPowerAssertionBackend final : public PowerAssertionBackend {
public:
    static constexpr std::size_t kMaxRecords = 1000;

    // Makes a recorder and installs it in PowerAssertions::shared().
    static std::shared_ptr<RecordingPowerAssertionBackend> install();

    void setRefuses(bool refuses) { _refuses = refuses; }

    [[nodiscard]] const std::deque<std::string>& createdNames() const { return _created; }
    [[nodiscard]] const std::deque<std::uint64_t>& releasedHandles() const { return _released; }
    // The assertions taken and not given back, by handle.
    [[nodiscard]] const std::map<std::uint64_t, std::string>& held() const { return _held; }

    std::optional<std::uint64_t> create(const std::string& name) override;
    void release(std::uint64_t handle) override;

private:
    bool _refuses = false;
    std::uint64_t _next = 1;
    std::deque<std::string> _created;
    std::deque<std::uint64_t> _released;
    std::map<std::uint64_t, std::string> _held;
};

} // namespace power
