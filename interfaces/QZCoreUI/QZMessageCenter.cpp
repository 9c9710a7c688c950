/*
 * Creates the one message centre on the first call to shared() and returns that same object until
 * the test reset empties the slot.
 */
#include "interfaces/QZCoreUI/QZMessageCenter.h"

namespace {

std::shared_ptr<QZMessageCenter>& sharedSlot() {
    static std::shared_ptr<QZMessageCenter> slot;
    return slot;
}

} // namespace

std::shared_ptr<QZMessageCenter> QZMessageCenter::shared() {
    auto& slot = sharedSlot();
    if (!slot) {
        slot = std::make_shared<QZMessageCenter>();
    }
    return slot;
}

void QZMessageCenter::resetSharedForTesting() {
    sharedSlot().reset();
}
