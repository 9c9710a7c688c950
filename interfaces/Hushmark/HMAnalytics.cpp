/*
 * Keeps reported event names in a list owned by a shared recorder, which is created on first use.
 */
#include "interfaces/Hushmark/HMAnalytics.h"

#include <algorithm>

namespace {

std::shared_ptr<HMAnalytics>& sharedSlot() {
    static std::shared_ptr<HMAnalytics> slot;
    return slot;
}

} // namespace

std::shared_ptr<HMAnalytics> HMAnalytics::shared() {
    auto& slot = sharedSlot();
    if (!slot) {
        slot = std::make_shared<HMAnalytics>();
    }
    return slot;
}

void HMAnalytics::resetSharedForTesting() {
    // Holders of the old recorder keep it and its events; the next shared() call makes an empty
    // one.
    sharedSlot().reset();
}

void HMAnalytics::reportEvent(const std::string& name) {
    _events.push_back(name);
}

bool HMAnalytics::hasReported(const std::string& name) const {
    return std::find(_events.begin(), _events.end(), name) != _events.end();
}
