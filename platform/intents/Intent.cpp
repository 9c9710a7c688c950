/*
 * Builds file references from URLs, and log text for an intent from the class name and parameters
 * its subclass supplies.
 */
#include "platform/intents/Intent.h"

namespace intents {

File File::withFileURL(const foundation::URL& url) {
    return File{url.lastPathComponent(), url};
}

Intent::~Intent() = default;

std::string Intent::description() const {
    const auto parameters = parameterDescription();
    return "<" + className() + (parameters.empty() ? std::string() : ": " + parameters) + ">";
}

IntentResponse::~IntentResponse() = default;

} // namespace intents
