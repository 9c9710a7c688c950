#include "interfaces/KestroCore/UGECore.h"

#include "interfaces/QZCore/QZLog.h"
#include "interfaces/QZCore/QZPreferences.h"
#include "interfaces/QZCore/QZUserAgent.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/JSON.h"

#include <algorithm>
#include <cctype>

namespace {

std::shared_ptr<UGECore>& sharedSlot() {
    static std::shared_ptr<UGECore> core;
    return core;
}

bool flag(const foundation::Dictionary& record, const char* key, bool fallback) {
    auto found = record.find(key);
    if (found == record.end()) {
        return fallback;
    }
    return found->second.asBool().value_or(fallback);
}

std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

std::shared_ptr<UGECore> UGECore::shared() {
    if (!sharedSlot()) {
        sharedSlot() = std::make_shared<UGECore>();
    }
    return sharedSlot();
}

void UGECore::resetSharedForTesting() {
    sharedSlot().reset();
}

UGECore::UGECore()
    : _history(foundation::folders::applicationSupport() / "Kestro" / "GuidedExtractionHistory.json") {}

UGECore::HistoryController::HistoryController(std::filesystem::path file) : _file(std::move(file)) {}

void UGECore::HistoryController::load() {
    if (_loaded) {
        return;
    }
    _loaded = true;
    auto bytes = foundation::FileManager::defaultManager().contents(_file);
    if (!bytes) {
        return;
    }
    try {
        auto json = foundation::parseJSON(*bytes);
        if (!json.is_array()) {
            return;
        }
        for (const auto& entry : json) {
            if (entry.is_object() && entry.contains("url") && entry["url"].is_string()) {
                _items.push_back({entry.value("title", std::string()), entry["url"].get<std::string>()});
            }
        }
    } catch (const foundation::Error&) {
        QZLog("The guided-extraction history could not be read; it starts empty.");
    } catch (const std::exception&) {
        QZLog("The guided-extraction history could not be read; it starts empty.");
    }
}

const std::vector<UGECore::HistoryItem>& UGECore::HistoryController::items() {
    load();
    return _items;
}

void UGECore::HistoryController::add(HistoryItem item) {
    load();
    std::erase_if(_items, [&](const HistoryItem& existing) { return existing.urlString == item.urlString; });
    _items.insert(_items.begin(), std::move(item));
}

std::vector<UGECore::HistoryItem> UGECore::HistoryController::search(const std::string& text,
                                                                     std::size_t maxCount) {
    load();
    const std::string needle = lowercased(text);
    std::vector<HistoryItem> found;
    for (const auto& item : _items) {
        if (found.size() >= maxCount) {
            break;
        }
        if (lowercased(item.pageTitle).find(needle) != std::string::npos ||
            lowercased(item.urlString).find(needle) != std::string::npos) {
            found.push_back(item);
        }
    }
    return found;
}

void UGECore::HistoryController::save() {
    load();
    foundation::JSON json = foundation::JSON::array();
    for (const auto& item : _items) {
        json.push_back({{"title", item.pageTitle}, {"url", item.urlString}});
    }
    try {
        std::error_code ec;
        std::filesystem::create_directories(_file.parent_path(), ec);
        foundation::FileManager::defaultManager().writeAtomically(_file, foundation::serializeJSON(json),
                                                                  0600);
    } catch (const foundation::Error& error) {
        QZLog("The guided-extraction history could not be saved: " + error.description);
    }
}

void UGECore::HistoryController::clearAll() {
    _loaded = true;
    _items.clear();
    save();
}

UGECore::Options UGECore::options() const {
    Options options;
    options.userAgent = QZUserAgent::defaultAgent;
    auto stored = QZPreferences::shared()->value(kOptionsKey);
    const auto* record = stored ? stored->dictionary() : nullptr;
    if (!record) {
        return options;
    }
    options.collapseHLSItems = flag(*record, "collapseHLSItems", options.collapseHLSItems);
    options.includeCompatibilityLayer =
        flag(*record, "includeCompatibilityLayer", options.includeCompatibilityLayer);
    options.isMuted = flag(*record, "isMuted", options.isMuted);
    options.showsSidebar = flag(*record, "showsSidebar", options.showsSidebar);
    if (auto agent = record->find("userAgent"); agent != record->end()) {
        if (const auto* text = agent->second.string(); text && !text->empty()) {
            options.userAgent = *text;
        }
    }
    return options;
}

void UGECore::setOptions(const Options& options) {
    foundation::Dictionary record{
        {"collapseHLSItems", options.collapseHLSItems},
        {"includeCompatibilityLayer", options.includeCompatibilityLayer},
        {"isMuted", options.isMuted},
        {"showsSidebar", options.showsSidebar},
        {"userAgent", options.userAgent},
    };
    QZPreferences::shared()->setValue(foundation::Value(std::move(record)), kOptionsKey);
}

std::filesystem::path UGECore::websiteDataFolder() {
    return foundation::folders::applicationSupport() / "Kestro" / "WebsiteData";
}

std::filesystem::path UGECore::websiteCacheFolder() {
    return foundation::folders::caches() / "Kestro" / "WebKit";
}
