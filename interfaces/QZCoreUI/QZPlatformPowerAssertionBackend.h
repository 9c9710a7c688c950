#pragma once
// The kit's power assertions on the platform's: every assertion the kit
// takes or gives back goes to power::PowerAssertions::shared(), so it becomes
// whatever that backend holds (an inhibitor lock of the login manager in the
// program, a record in tests).
//
//     power::LogindPowerAssertionBackend::install();
//     QZPlatformPowerAssertionBackend::install();
#include "interfaces/QZCoreUI/QZPowerAssertion.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QZPlatformPowerAssertionBackend final : public QZPowerAssertionBackend {
public:
    // Makes one and makes it the kit's backend (QZPowerAssertion::setBackend).
    static std::shared_ptr<QZPlatformPowerAssertionBackend> install();

    std::optional<std::uint64_t> create(const std::string& name) override;
    void release(std::uint64_t handle) override;
};
