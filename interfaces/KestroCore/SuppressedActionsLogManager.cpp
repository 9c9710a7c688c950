#include "interfaces/KestroCore/SuppressedActionsLogManager.h"

#include "interfaces/QZCore/QZLog.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

namespace fs = std::filesystem;

std::size_t std::hash<SuppressedAction>::operator()(const SuppressedAction& action) const noexcept {
    std::size_t h = std::hash<foundation::URL>()(action.url);
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(static_cast<std::size_t>(action.kind));
    mix(std::hash<double>()(action.date.timeIntervalSince1970()));
    mix(std::hash<std::string>()(action.text));
    return h;
}

namespace {

std::mutex gSharedMutex;
std::shared_ptr<SuppressedActionsLogManager> gShared;

constexpr int kFormatVersion = 1;

} // namespace

SuppressedActionsLogManager::SuppressedActionsLogManager(fs::path file) : _file(std::move(file)) {}

SuppressedActionsLogManager::~SuppressedActionsLogManager() = default;

fs::path SuppressedActionsLogManager::defaultLogFile() {
    return foundation::folders::applicationSupport() / "Kestro" / "SuppressedActions.json";
}

std::shared_ptr<SuppressedActionsLogManager> SuppressedActionsLogManager::shared() {
    std::lock_guard lock(gSharedMutex);
    if (!gShared) {
        gShared = make(defaultLogFile());
    }
    return gShared;
}

void SuppressedActionsLogManager::resetSharedForTesting() {
    std::lock_guard lock(gSharedMutex);
    gShared.reset();
}

std::shared_ptr<SuppressedActionsLogManager> SuppressedActionsLogManager::make(const fs::path& file) {
    std::shared_ptr<SuppressedActionsLogManager> manager(new SuppressedActionsLogManager(file));
    manager->load();
    return manager;
}

void SuppressedActionsLogManager::load() {
    auto bytes = foundation::FileManager::defaultManager().contents(_file);
    if (!bytes) {
        return; // no log yet
    }
    try {
        auto json = foundation::parseJSON(*bytes);
        if (!json.is_object() || !json.contains("actions") || !json["actions"].is_array()) {
            throw foundation::Error(foundation::kCocoaErrorDomain, 3840, "The log has no list of actions.");
        }
        std::vector<SuppressedAction> actions;
        for (const auto& entry : json["actions"]) {
            if (!entry.is_object() || !entry.contains("url") || !entry["url"].is_string()) {
                continue;
            }
            auto url = foundation::URL::make(entry["url"].get<std::string>());
            if (!url) {
                continue;
            }
            int kind = entry.value("kind", 2);
            if (kind < 0 || kind > 255) {
                kind = 2;
            }
            double date =
                entry.contains("date") && entry["date"].is_number() ? entry["date"].get<double>() : 0.0;
            std::string text = entry.contains("text") && entry["text"].is_string()
                                   ? entry["text"].get<std::string>()
                                   : std::string();
            actions.push_back(
                {*url, static_cast<SuppressedAction::Kind>(kind), foundation::Date(date), text});
        }
        if (actions.size() > maximumNumberOfActions) {
            actions.erase(actions.begin(),
                          actions.end() - static_cast<std::ptrdiff_t>(maximumNumberOfActions));
        }
        std::lock_guard lock(_mutex);
        _actions = std::move(actions);
    } catch (const std::exception& error) {
        auto stamp =
            std::to_string(static_cast<long long>(foundation::RunLoop::main().now().timeIntervalSince1970()));
        fs::path aside = _file.string() + ".unreadable-" + stamp;
        std::error_code ec;
        fs::rename(_file, aside, ec);
        QZLog("The log of suppressed actions at " + _file.string() + " could not be read (" + error.what() +
              "); it was moved to " + aside.string() + " and the log starts empty.");
    }
}

void SuppressedActionsLogManager::persistLocked() const {
    foundation::JSON list = foundation::JSON::array();
    for (const auto& action : _actions) {
        list.push_back({{"kind", static_cast<int>(action.kind)},
                        {"url", action.url.absoluteString()},
                        {"date", action.date.timeIntervalSince1970()},
                        {"text", action.text}});
    }
    foundation::JSON document = {{"version", kFormatVersion}, {"actions", list}};
    try {
        std::error_code ec;
        fs::create_directories(_file.parent_path(), ec);
        foundation::FileManager::defaultManager().writeAtomically(
            _file, foundation::serializeJSON(document, 2), 0600);
    } catch (const foundation::Error& error) {
        QZLog("Failed to save the log of suppressed actions: " + error.description);
    }
}

std::vector<SuppressedAction> SuppressedActionsLogManager::actions() const {
    std::lock_guard lock(_mutex);
    return _actions;
}

std::size_t SuppressedActionsLogManager::count() const {
    std::lock_guard lock(_mutex);
    return _actions.size();
}

void SuppressedActionsLogManager::add(SuppressedAction::Kind kind, const foundation::URL& url,
                                      std::string text) {
    add(SuppressedAction{url, kind, foundation::RunLoop::main().now(), std::move(text)});
}

void SuppressedActionsLogManager::add(SuppressedAction action) {
    {
        std::lock_guard lock(_mutex);
        _actions.push_back(action);
        if (_actions.size() > maximumNumberOfActions) {
            _actions.erase(_actions.begin(),
                           _actions.end() - static_cast<std::ptrdiff_t>(maximumNumberOfActions));
        }
        persistLocked();
    }
    QZLog("Automated mode skipped: " + action.text + " (" + action.url.absoluteString() + ")");
    announce(std::move(action));
}

void SuppressedActionsLogManager::remove(std::size_t index) {
    {
        std::lock_guard lock(_mutex);
        if (index >= _actions.size()) {
            return;
        }
        _actions.erase(_actions.begin() + static_cast<std::ptrdiff_t>(index));
        persistLocked();
    }
    announce(std::nullopt);
}

void SuppressedActionsLogManager::clear() {
    {
        std::lock_guard lock(_mutex);
        if (_actions.empty()) {
            return;
        }
        _actions.clear();
        persistLocked();
    }
    announce(std::nullopt);
}

void SuppressedActionsLogManager::setDidRecordActionHandler(ActionHandler handler) {
    std::lock_guard lock(_mutex);
    _handler = handler ? std::make_shared<ActionHandler>(std::move(handler)) : nullptr;
}

void SuppressedActionsLogManager::announce(std::optional<SuppressedAction> recorded) {
    std::weak_ptr<SuppressedActionsLogManager> weakSelf = weak_from_this();
    foundation::DispatchQueue::main().async([weakSelf, recorded = std::move(recorded)] {
        auto self = weakSelf.lock();
        if (!self) {
            return;
        }
        foundation::NotificationCenter::defaultCenter().post(didChangeNotification, self.get());
        std::shared_ptr<ActionHandler> handler;
        {
            std::lock_guard lock(self->_mutex);
            handler = self->_handler;
        }
        if (recorded && handler) {
            (*handler)(*recorded);
        }
    });
}
