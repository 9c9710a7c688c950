/*
 * Hands out one process-wide transport, built on first use, and implements the default one, whose
 * send() stores the report before it answers.
 */
#include "interfaces/Hushmark/HMSupportReportTransport.h"

#include "interfaces/QZCore/QZLog.h"

#include "platform/foundation/RunLoop.h"

namespace {

std::shared_ptr<HMSupportReportTransport>& sharedSlot() {
    static std::shared_ptr<HMSupportReportTransport> slot;
    return slot;
}

} // namespace

std::shared_ptr<HMSupportReportTransport> HMSupportReportTransport::shared() {
    auto& slot = sharedSlot();
    if (!slot) {
        slot = std::make_shared<HMRecordingSupportReportTransport>();
    }
    return slot;
}

// Passing null empties the slot, so the next shared() builds a new recording transport with no
// reports.
void HMSupportReportTransport::setShared(std::shared_ptr<HMSupportReportTransport> transport) {
    sharedSlot() = std::move(transport);
}

void HMSupportReportTransport::resetForTesting() {
    sharedSlot().reset();
}

void HMRecordingSupportReportTransport::send(const Fields& fields, const std::string& path,
                                             Completion completion) {
    _reports.push_back({fields, path});
    if (!_accepts) {
        QZLog(kNotSentLogLine);
    }
    if (completion) {
        // The answer is captured here, so a later setAccepts() does not change a completion
        // already queued.
        foundation::DispatchQueue::main().async(
            [completion = std::move(completion), accepted = _accepts] { completion(accepted); });
    }
}
