#include "interfaces/KestroCore/QZQueueStore.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"

std::optional<foundation::Array> QZQueueStore::load() const {
    std::error_code ec;
    if (!std::filesystem::exists(_file, ec)) {
        return std::nullopt;
    }
    const foundation::Value root = foundation::plist::readFile(_file);
    const auto* dict = root.dictionary();
    if (!dict) {
        throw foundation::Error(foundation::kCocoaErrorDomain, 259, "The queue file does not hold a queue.");
    }
    auto version = dict->find("version");
    if (version == dict->end() || version->second.asInteger().value_or(0) != kFormatVersion) {
        throw foundation::Error(foundation::kCocoaErrorDomain, 259, "The queue file has an unknown format.");
    }
    auto downloads = dict->find("downloads");
    if (downloads == dict->end() || !downloads->second.array()) {
        throw foundation::Error(foundation::kCocoaErrorDomain, 259,
                                "The queue file holds no list of downloads.");
    }
    return *downloads->second.array();
}

void QZQueueStore::save(const foundation::Array& downloads) const {
    foundation::FileManager::defaultManager().createDirectory(_file.parent_path());
    const foundation::Value root(
        foundation::Dictionary{{"version", kFormatVersion}, {"downloads", downloads}});
    foundation::FileManager::defaultManager().writeAtomically(_file, foundation::plist::writeBinary(root),
                                                              0600);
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
    for (int i = 2; std::filesystem::exists(target, ec) && i < 1000; ++i) {
        target.replace_filename(_file.stem().string() + ".corrupt-" + safeStamp + "-" + std::to_string(i) +
                                _file.extension().string());
    }
    std::filesystem::rename(_file, target, ec);
    if (ec) {
        std::filesystem::remove(_file, ec);
    }
    return target;
}

void QZQueueStore::remove() const {
    std::error_code ec;
    std::filesystem::remove(_file, ec);
}
