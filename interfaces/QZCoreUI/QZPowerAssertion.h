#pragma once
// Keeps the computer awake while something important runs (a download).
// make() takes an assertion through the backend and answers null when the
// backend cannot; stop() (or the end of the object) gives it back, and an
// assertion with a time-out above 0 gives itself back after that many seconds
// (main-queue time). Every live assertion is listed in activeAssertions(), in
// the order taken.
//
// The default backend only records (nothing holds the system awake); the
// program installs a real one where the system offers it. Main thread only.
#include "platform/foundation/Date.h"

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZPowerAssertionBackend {
public:
    virtual ~QZPowerAssertionBackend() = default;
    // Takes an assertion named `name`; its handle, or none when it cannot.
    virtual std::optional<std::uint64_t> create(const std::string& name) = 0;
    virtual void release(std::uint64_t handle) = 0;
};

// The default backend: hands out handles and remembers what was taken and
// given back; can be told to refuse.
class QZRecordingPowerAssertionBackend final : public QZPowerAssertionBackend {
public:
    std::optional<std::uint64_t> create(const std::string& name) override;
    void release(std::uint64_t handle) override;

    void setRefuses(bool refuses) { _refuses = refuses; }
    [[nodiscard]] const std::vector<std::string>& createdNames() const { return _created; }
    [[nodiscard]] const std::vector<std::uint64_t>& releasedHandles() const { return _released; }
    [[nodiscard]] std::size_t heldCount() const { return _created.size() - _released.size(); }

private:
    bool _refuses = false;
    std::uint64_t _next = 1;
    std::vector<std::string> _created;
    std::vector<std::uint64_t> _released;
};

class QZPowerAssertion final : public std::enable_shared_from_this<QZPowerAssertion> {
public:
    // init?(name:timeout:): a time-out of 0 holds the assertion until stop().
    [[nodiscard]] static std::shared_ptr<QZPowerAssertion> make(std::string name,
                                                                foundation::TimeInterval timeout);
    ~QZPowerAssertion();
    QZPowerAssertion(const QZPowerAssertion&) = delete;
    QZPowerAssertion& operator=(const QZPowerAssertion&) = delete;

    [[nodiscard]] const std::string& name() const { return _name; }
    [[nodiscard]] foundation::TimeInterval timeout() const { return _timeout; }
    [[nodiscard]] bool isActive() const { return _handle.has_value(); }
    [[nodiscard]] const std::any& representedObject() const { return _representedObject; }
    void setRepresentedObject(std::any object) { _representedObject = std::move(object); }

    // Gives the assertion back; later calls do nothing.
    void stop();

    // The live assertions, in the order taken.
    [[nodiscard]] static std::vector<std::shared_ptr<QZPowerAssertion>> activeAssertions();

    static void setBackend(std::shared_ptr<QZPowerAssertionBackend> backend);
    [[nodiscard]] static QZPowerAssertionBackend& backend();
    // A fresh recording backend and an empty list.
    static void resetForTesting();

    struct Token {}; // keeps the constructor to make()
    QZPowerAssertion(Token, std::string name, foundation::TimeInterval timeout, std::uint64_t handle);

private:
    std::string _name;
    foundation::TimeInterval _timeout;
    std::optional<std::uint64_t> _handle;
    std::shared_ptr<QZPowerAssertionBackend> _backend; // the one that gave the handle
    std::any _representedObject;
};
