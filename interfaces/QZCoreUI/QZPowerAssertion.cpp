/*
 * Hands out power assertions and gives each handle back once, by stop(), by the time-out or by the
 * destructor. Two function-local statics are shared by all assertions: the current backend, and a
 * list of weak pointers that never keeps an assertion alive. make() asks the backend first, so a
 * refusal leaves no object and no list entry.
 */
#include "interfaces/QZCoreUI/QZPowerAssertion.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>

namespace {

std::shared_ptr<QZPowerAssertionBackend>& backendSlot() {
    static std::shared_ptr<QZPowerAssertionBackend> slot =
        std::make_shared<QZRecordingPowerAssertionBackend>();
    return slot;
}

std::vector<std::weak_ptr<QZPowerAssertion>>& activeList() {
    static std::vector<std::weak_ptr<QZPowerAssertion>> list;
    return list;
}

// Sweeps out expired entries as well as the given one. The destructor relies on that, because by
// then its own weak pointer can no longer be locked.
void forget(const QZPowerAssertion* assertion) {
    std::erase_if(activeList(), [&](const std::weak_ptr<QZPowerAssertion>& weak) {
        auto strong = weak.lock();
        return !strong || strong.get() == assertion;
    });
}

} // namespace

std::optional<std::uint64_t> QZRecordingPowerAssertionBackend::create(const std::string& name) {
    if (_refuses) {
        return std::nullopt;
    }
    _created.push_back(name);
    // Handles run 1, 2, 3 and so on; a refused call uses up no number.
    return _next++;
}

void QZRecordingPowerAssertionBackend::release(std::uint64_t handle) {
    _released.push_back(handle);
}

std::shared_ptr<QZPowerAssertion> QZPowerAssertion::make(std::string name, foundation::TimeInterval timeout) {
    auto handle = backend().create(name);
    if (!handle) {
        return nullptr;
    }
    auto assertion = std::make_shared<QZPowerAssertion>(Token{}, std::move(name), timeout, *handle);
    activeList().push_back(assertion);
    if (timeout > 0) {
        // The timer must not prolong the assertion's life. If it was stopped earlier, the late
        // stop() finds no handle and does nothing.
        std::weak_ptr<QZPowerAssertion> weak = assertion;
        foundation::DispatchQueue::main().after(timeout, [weak] {
            if (auto strong = weak.lock()) {
                strong->stop();
            }
        });
    }
    return assertion;
}

// Copies the backend pointer, so a later setBackend() neither redirects the release nor destroys
// the backend under a live assertion.
QZPowerAssertion::QZPowerAssertion(Token, std::string name, foundation::TimeInterval timeout,
                                   std::uint64_t handle)
    : _name(std::move(name)), _timeout(timeout), _handle(handle), _backend(backendSlot()) {}

QZPowerAssertion::~QZPowerAssertion() {
    if (_handle) {
        _backend->release(*_handle);
        _handle.reset();
    }
    forget(this);
}

void QZPowerAssertion::stop() {
    if (!_handle) {
        return;
    }
    auto handle = *_handle;
    // Cleared before the backend is called, so a nested stop() cannot release the handle twice.
    _handle.reset();
    _backend->release(handle);
    forget(this);
}

std::vector<std::shared_ptr<QZPowerAssertion>> QZPowerAssertion::activeAssertions() {
    std::vector<std::shared_ptr<QZPowerAssertion>> out;
    for (const auto& weak : activeList()) {
        if (auto strong = weak.lock(); strong && strong->isActive()) {
            out.push_back(std::move(strong));
        }
    }
    return out;
}

void QZPowerAssertion::setBackend(std::shared_ptr<QZPowerAssertionBackend> backend) {
    // Null selects a new recording backend, so backend() has an object to dereference.
    backendSlot() = backend ? std::move(backend) : std::make_shared<QZRecordingPowerAssertionBackend>();
}

QZPowerAssertionBackend& QZPowerAssertion::backend() {
    return *backendSlot();
}

void QZPowerAssertion::resetForTesting() {
    activeList().clear();
    backendSlot() = std::make_shared<QZRecordingPowerAssertionBackend>();
}
