/*
 * Keeps the download queue in one text file: a JSON header line naming the format and version,
 * then one JSON record per line. Saving rebuilds the entire text and replaces the file atomically,
 * while loading checks the header and hands the records to a callback one at a time. A damaged
 * record costs only its own line, whereas an unusable header or file makes loading throw. A file
 * can also be moved aside under a new name or deleted.
 */
#include "interfaces/KestroCore/QZQueueStore.h"

#include "interfaces/QZCore/QZLog.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/RunLoop.h"

#include <string_view>

namespace {

constexpr const char* kFormatName = "KestroQueue";
// Far more than any real queue's file; a larger one is not read into memory.
constexpr std::size_t kMaxFileSize = 512ull * 1024 * 1024;

// The argument completes the sentence, so it must start with a verb: "cannot be read" gives "The
// queue file cannot be read."
foundation::Error notAQueue(const std::string& why) {
    return foundation::Error(foundation::kCocoaErrorDomain, 259, "The queue file " + why + ".");
}

} // namespace

// No value means there is no file, 0 means no line was skipped, and 2 means two lines were.
// Records reach the callback as they are read, before the final count is known.
std::optional<std::size_t>
QZQueueStore::load(const std::function<void(const foundation::Dictionary&)>& record) const {
    std::error_code ec;
    if (!std::filesystem::exists(_file, ec)) {
        return std::nullopt;
    }
    const auto size = std::filesystem::file_size(_file, ec);
    if (ec || size > kMaxFileSize) {
        throw notAQueue("is too large or cannot be read");
    }
    const auto bytes = foundation::FileManager::defaultManager().contents(_file);
    if (!bytes) {
        throw notAQueue("cannot be read");
    }
    // The view, and every line cut from it, points into bytes, which must therefore outlive the
    // parsing.
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());

    // Returns the line at pos and moves pos past its newline. For "ab\ncd" it gives "ab" with pos
    // 3, then "cd" with pos 5, the size, which ends the loop below; a last line without a newline
    // is thus still read.
    auto nextLine = [&](std::size_t& pos) -> std::string_view {
        const auto end = text.find('\n', pos);
        const auto line =
            text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        pos = end == std::string_view::npos ? text.size() : end + 1;
        return line;
    };

    std::size_t pos = 0;
    const auto headerLine = nextLine(pos);
    try {
        const auto header = foundation::parseJSON(headerLine);
        if (!header.is_object() || header.value("format", std::string()) != kFormatName) {
            throw notAQueue("does not hold a queue");
        }
        if (header.value("version", 0) != kFormatVersion) {
            throw notAQueue("has an unknown format version");
        }
    } catch (const nlohmann::json::exception&) {
        // Reached for malformed JSON and for fields of the wrong type, such as a number under
        // "format". The errors thrown inside the try block are of another type and pass through
        // with their own message.
        throw notAQueue("does not hold a queue");
    }

    std::size_t skipped = 0;
    while (pos < text.size()) {
        const auto line = nextLine(pos);
        if (line.empty()) {
            continue;
        }
        // The callback runs inside this try, so a foundation::Error it throws also counts the line
        // as skipped. Valid JSON that is not a dictionary falls through to the same counter.
        try {
            const foundation::Value value = foundation::valueFromJSON(foundation::parseJSON(line));
            if (const auto* d = value.dictionary()) {
                record(*d);
                continue;
            }
        } catch (const foundation::Error&) {
        } catch (const nlohmann::json::exception&) {
        }
        ++skipped;
    }
    return skipped;
}

void QZQueueStore::save(const foundation::Array& downloads) const {
    std::string text = foundation::serializeJSON(
        foundation::JSON{{"format", kFormatName}, {"version", kFormatVersion}, {"count", downloads.size()}});
    text += '\n';
    for (const auto& download : downloads) {
        try {
            // A record that fails to serialise throws before anything is appended, so the text
            // holds no partial line and the other downloads are still saved.
            text += foundation::serializeJSON(foundation::jsonFromValue(download));
            text += '\n';
        } catch (const foundation::Error& e) {
            QZLog("A download could not be saved with the queue: " + e.description);
        }
    }
    foundation::FileManager::defaultManager().createDirectory(_file.parent_path());
    foundation::FileManager::defaultManager().writeAtomically(_file, text, 0600);
}

std::filesystem::path QZQueueStore::moveAside() const {
    const auto stamp = foundation::RunLoop::main().now().iso8601();
    std::string safeStamp;
    for (char c : stamp) {
        safeStamp += (c == ':') ? '-' : c;
    }
    auto target = _file;
    target.replace_filename(_file.stem().string() + ".corrupt-" + safeStamp + _file.extension().string());
    std::error_code ec;
    // If the stamped name is taken, the suffixes "-2", "-3" and so on up to "-999" are tried.
    for (int i = 2; std::filesystem::exists(target, ec) && i < 1000; ++i) {
        target.replace_filename(_file.stem().string() + ".corrupt-" + safeStamp + "-" + std::to_string(i) +
                                _file.extension().string());
    }
    std::filesystem::rename(_file, target, ec);
    if (ec) {
        // When the rename fails, the file is deleted instead, and the returned path then names no
        // moved file.
        std::filesystem::remove(_file, ec);
    }
    return target;
}

void QZQueueStore::remove() const {
    std::error_code ec;
    std::filesystem::remove(_file, ec);
}
