#include "interfaces/QZCore/QZExceptionCatcher.h"

std::optional<foundation::Error> QZExceptionCatcher::performBlock(const std::function<void()>& block) {
    try {
        if (block) {
            block();
        }
        return std::nullopt;
    } catch (const foundation::Error& error) {
        return error;
    } catch (const std::exception& exception) {
        return foundation::Error(kErrorDomain, 1, exception.what());
    } catch (...) {
        return foundation::Error(kErrorDomain, 2, "Unknown exception.");
    }
}
