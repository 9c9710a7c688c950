/*
 * Maps error kinds to their names and titles, and saved numbers back to kinds, all from one
 * constant table. The lookups scan that table and fall back to the unknown kind when no row
 * matches, so they have no failure result. A new kind therefore needs both an enumerator and a row
 * here.
 */
#include "interfaces/KestroCore/QZError.h"

#include "interfaces/QZCore/Localized.h"

#include <array>

namespace {

struct Kind {
    QZError::ErrorType type;
    const char* name;
    const char* title;
};

// Rows stand in raw-value order, 0 to 18, and allCases() passes that order on, so a new row
// belongs at the end with the next value. A kind without a row would read back from a saved queue
// as unknown.
constexpr std::array kKinds{
    Kind{QZError::ErrorType::unknown, "unknown", "Unknown Error"},
    Kind{QZError::ErrorType::invalidURL, "invalidURL", "Invalid Link"},
    Kind{QZError::ErrorType::unsupportedLink, "unsupportedLink", "Unsupported Link"},
    Kind{QZError::ErrorType::networkError, "networkError", "Network Error"},
    Kind{QZError::ErrorType::httpError, "httpError", "Server Error"},
    Kind{QZError::ErrorType::downloadFailed, "downloadFailed", "Download Failed"},
    Kind{QZError::ErrorType::fileSystemError, "fileSystemError", "File System Error"},
    Kind{QZError::ErrorType::postprocessingFailed, "postprocessingFailed", "Postprocessing Failed"},
    Kind{QZError::ErrorType::ffmpegNotFound, "ffmpegNotFound", "FFmpeg Not Found"},
    Kind{QZError::ErrorType::duplicateDownload, "duplicateDownload", "Duplicate Download"},
    Kind{QZError::ErrorType::tryAgain, "tryAgain", "Temporary Failure"},
    Kind{QZError::ErrorType::loginRequired, "loginRequired", "Login Required"},
    Kind{QZError::ErrorType::noDestination, "noDestination", "Destination Unavailable"},
    Kind{QZError::ErrorType::cancelled, "cancelled", "Cancelled"},
    Kind{QZError::ErrorType::retried, "retried", "Retried"},
    Kind{QZError::ErrorType::notEnoughSpace, "notEnoughSpace", "Not Enough Disk Space"},
    Kind{QZError::ErrorType::needsGuidedExtraction, "needsGuidedExtraction", "Needs User-Guided Extraction"},
    Kind{QZError::ErrorType::drmProtected, "drmProtected", "DRM Protected"},
    Kind{QZError::ErrorType::newerSystemRequired, "newerSystemRequired", "Newer System Required"},
};

// The pointer refers to the constant table and stays valid for the whole run; null means the value
// has no row, as with a number cast to the enum.
const Kind* find(QZError::ErrorType type) {
    for (const auto& k : kKinds) {
        if (k.type == type) {
            return &k;
        }
    }
    return nullptr;
}

} // namespace

const std::vector<QZError::ErrorType>& QZError::allCases() {
    // Built on the first call; C++ makes this initialization thread-safe, and later calls return
    // the same vector.
    static const std::vector<ErrorType> cases = [] {
        std::vector<ErrorType> out;
        for (const auto& k : kKinds) {
            out.push_back(k.type);
        }
        return out;
    }();
    return cases;
}

std::string QZError::localizedDescription(ErrorType type) {
    const Kind* k = find(type);
    return Localized(k ? k->title : "Unknown Error");
}

std::string QZError::name(ErrorType type) {
    const Kind* k = find(type);
    // Unlike the title, the name does not pass through Localized().
    return k ? k->name : "unknown";
}

QZError::ErrorType QZError::typeFromRaw(std::int64_t raw) {
    for (const auto& k : kKinds) {
        // The comparison widens the kind to 64 bits rather than narrowing the input to a byte. 13
        // gives cancelled, while 269, which would wrap to 13 in a byte, gives unknown.
        if (static_cast<std::int64_t>(k.type) == raw) {
            return k.type;
        }
    }
    return ErrorType::unknown;
}
