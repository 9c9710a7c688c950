#include "app/src/QZDownloadURLsInTextIntent.h"

#include <string>

// The text itself stays out of logs (it may hold links with session tokens);
// its length says enough.
std::string QZDownloadURLsInTextIntent::parameterDescription() const {
    return "text = " + (text ? std::to_string(text->size()) + " bytes" : std::string("nil")) +
           ", postprocessing = " + std::to_string(static_cast<std::int64_t>(postprocessing)) +
           ", destination = " +
           (destination && destination->fileURL ? destination->fileURL->filePath().string()
                                                : std::string("nil"));
}
