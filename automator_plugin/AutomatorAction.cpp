/*
 * Renders workflow objects as log text and packs a failure's number and message into an error
 * dictionary.
 */
#include "automator_plugin/AutomatorAction.h"

namespace automator {

std::string Object::description() const {
    if (const auto* u = url()) {
        return u->absoluteString();
    }
    if (const auto* t = text()) {
        return *t;
    }
    if (const auto* l = list()) {
        std::string out = "(";
        for (std::size_t i = 0; i < l->size(); ++i) {
            // Elements describe themselves in turn, so a nested list keeps its own parentheses, as
            // in "(a, (b, c))".
            out += (i ? ", " : "") + (*l)[i].description();
        }
        return out + ")";
    }
    return "(null)";
}

ErrorInfo makeErrorInfo(long number, std::string message) {
    ErrorInfo info;
    info[kOSAScriptErrorNumberKey] = foundation::Value(number);
    info[kOSAScriptErrorMessageKey] = foundation::Value(std::move(message));
    return info;
}

} // namespace automator
