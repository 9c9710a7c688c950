#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace foundation {

namespace {

struct Entry {
    std::uint64_t id = 0;
    std::string name;
    const void* object = nullptr;
    NotificationCenter::Block block;
    // Cleared when the token goes, so a post already under way skips it: the
    // block may capture an object that is being destroyed.
    std::atomic<bool> registered{true};
};

} // namespace

struct NotificationCenter::State {
    std::mutex mutex;
    std::vector<std::shared_ptr<Entry>> entries; // in registration order
    std::uint64_t nextId = 1;

    void remove(std::uint64_t id) {
        std::shared_ptr<Entry> removed;
        {
            std::lock_guard lock(mutex);
            // Ids grow with registration, so the entries are sorted by id.
            auto it = std::lower_bound(entries.begin(), entries.end(), id,
                                       [](const auto& e, std::uint64_t value) { return e->id < value; });
            if (it == entries.end() || (*it)->id != id) {
                return;
            }
            removed = std::move(*it);
            entries.erase(it);
            removed->registered = false;
        }
        // The block (and what it captured) is released outside the lock.
    }
};

namespace {

class ObservationImpl final : public NotificationCenter::Observation {
public:
    ObservationImpl(std::weak_ptr<NotificationCenter::State> state, std::uint64_t id)
        : _state(std::move(state)), _id(id) {}
    ~ObservationImpl() override {
        if (auto state = _state.lock()) {
            state->remove(_id);
        }
    }

private:
    std::weak_ptr<NotificationCenter::State> _state;
    std::uint64_t _id;
};

} // namespace

NotificationCenter& NotificationCenter::defaultCenter() {
    // Never destroyed, so tokens held by other statics stay valid at exit.
    static NotificationCenter* center = new NotificationCenter;
    return *center;
}

NotificationCenter::NotificationCenter() : _s(std::make_shared<State>()) {}

NotificationCenter::~NotificationCenter() = default;

NotificationCenter::Token NotificationCenter::addObserver(std::string name, const void* object, Block block) {
    auto entry = std::make_shared<Entry>();
    entry->name = std::move(name);
    entry->object = object;
    entry->block = std::move(block);
    std::lock_guard lock(_s->mutex);
    entry->id = _s->nextId++;
    std::uint64_t id = entry->id;
    _s->entries.push_back(std::move(entry));
    return std::make_unique<ObservationImpl>(_s, id);
}

void NotificationCenter::post(const Notification& notification) {
    std::vector<std::shared_ptr<Entry>> snapshot;
    {
        std::lock_guard lock(_s->mutex);
        for (const auto& entry : _s->entries) {
            bool nameMatches = entry->name.empty() || entry->name == notification.name;
            bool objectMatches = entry->object == nullptr || entry->object == notification.object;
            if (nameMatches && objectMatches) {
                snapshot.push_back(entry);
            }
        }
    }
    for (const auto& entry : snapshot) {
        if (entry->registered && entry->block) {
            entry->block(notification);
        }
    }
}

void NotificationCenter::post(std::string name, const void* object,
                              std::map<std::string, std::any> userInfo) {
    Notification notification{std::move(name), object, std::move(userInfo)};
    post(notification);
}

} // namespace foundation
