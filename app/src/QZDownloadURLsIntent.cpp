/*
 * Builds the text that describes a link intent's parameters, with the post-processing choice as
 * its raw number.
 */
#include "app/src/QZDownloadURLsIntent.h"

#include "app/src/logging/QZURLRedaction.h"

#include <string>

namespace {

// A missing destination and a file without a URL both read "nil"; otherwise the folder's path is
// given in full.
std::string destinationDescription(const std::optional<intents::File>& destination) {
    if (!destination || !destination->fileURL) {
        return "nil";
    }
    return destination->fileURL->filePath().string();
}

} // namespace

// Links are logged reduced: their queries may hold session tokens.
std::string QZDownloadURLsIntent::parameterDescription() const {
    return "urls = " + (urls ? QZRedactedURLListString(*urls) : std::string("nil")) +
           ", postprocessing = " + std::to_string(static_cast<std::int64_t>(postprocessing)) +
           ", destination = " + destinationDescription(destination);
}
