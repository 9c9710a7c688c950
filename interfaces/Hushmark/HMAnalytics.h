#pragma once
// Usage events of the kits: reportEvent(with:) takes one named event, fire
// and forget. Nothing is ever sent anywhere: the events are only kept in
// memory, in order, so callers can be checked. Main thread only.
#include <memory>
#include <string>
#include <vector>

class HMAnalytics final {
public:
    static std::shared_ptr<HMAnalytics> shared();
    static void resetSharedForTesting();

    // reportEvent(with:)
    void reportEvent(const std::string& name);

    [[nodiscard]] const std::vector<std::string>& reportedEvents() const { return _events; }
    [[nodiscard]] bool hasReported(const std::string& name) const;
    void clearRecords() { _events.clear(); }

private:
    std::vector<std::string> _events;
};
