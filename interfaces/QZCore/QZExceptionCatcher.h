#pragma once
// Runs a block and hands back what it threw instead of letting it unwind:
// callers that treat a failure as an answer (a pattern that does not compile
// means "does not match") stay one expression.
//     bool ok = !QZExceptionCatcher::performBlock([&] { QZRegex r(pattern, 1); });
#include "platform/foundation/Error.h"

#include <functional>
#include <optional>

class QZExceptionCatcher final {
public:
    // The domain of errors made from exceptions other than foundation::Error.
    static constexpr const char* kErrorDomain = "QZExceptionCatcherErrorDomain";

    // None when the block returned normally. A foundation::Error comes back as
    // it was thrown; another std::exception as an Error with its what() text
    // (code 1); anything else as an Error "Unknown exception." (code 2).
    [[nodiscard]] static std::optional<foundation::Error> performBlock(const std::function<void()>& block);

    QZExceptionCatcher() = delete;
};
