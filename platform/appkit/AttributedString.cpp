/*
 * Builds text as an ordered list of runs and reads it back by walking that list: the plain text
 * joins the runs' text, and the attachment count looks at each run's attachment slot.
 */
#include "platform/appkit/AttributedString.h"

#include <algorithm>

namespace appkit {

AttributedString::AttributedString(std::string text, TextAttributes attributes) {
    // Empty text adds no run, so empty() is true for it whatever attributes came with it.
    if (!text.empty()) {
        _runs.push_back({std::move(text), std::move(attributes), {}});
    }
}

AttributedString AttributedString::withAttachment(std::any attachment, TextAttributes attributes) {
    AttributedString result;
    result._runs.push_back({kAttachmentCharacter, std::move(attributes), std::move(attachment)});
    return result;
}

void AttributedString::append(const AttributedString& other) {
    _runs.insert(_runs.end(), other._runs.begin(), other._runs.end());
}

std::string AttributedString::string() const {
    std::string text;
    for (const auto& run : _runs) {
        text += run.text;
    }
    return text;
}

std::size_t AttributedString::attachmentCount() const {
    return static_cast<std::size_t>(
        std::count_if(_runs.begin(), _runs.end(), [](const Run& run) { return run.isAttachment(); }));
}

} // namespace appkit
