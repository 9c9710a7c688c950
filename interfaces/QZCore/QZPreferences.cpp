#include "interfaces/QZCore/QZPreferences.h"

#include "platform/foundation/UserDefaults.h"

#include <algorithm>
#include <mutex>

namespace {

// UserDefaults::standard() is looked up at every call: tests replace the
// shared domains between cases, and a kept reference would outlive them.
foundation::UserDefaults& store() {
    return foundation::UserDefaults::standard();
}

} // namespace

std::shared_ptr<QZPreferences> QZPreferences::shared() {
    static const auto instance = std::make_shared<QZPreferences>();
    return instance;
}

bool QZPreferences::boolean(const Key& key, bool defaultValue) const {
    if (auto v = store().object(key)) {
        if (auto b = v->asBool()) {
            return *b;
        }
    }
    return defaultValue;
}

std::int64_t QZPreferences::integer(const Key& key, std::int64_t defaultValue) const {
    if (auto v = store().object(key)) {
        if (auto i = v->asInteger()) {
            return *i;
        }
    }
    return defaultValue;
}

double QZPreferences::doubleValue(const Key& key, double defaultValue) const {
    if (auto v = store().object(key)) {
        if (auto d = v->asDouble()) {
            return *d;
        }
    }
    return defaultValue;
}

std::optional<std::string> QZPreferences::string(const Key& key) const {
    return store().string(key);
}

std::optional<foundation::Value> QZPreferences::value(const Key& key) const {
    auto v = store().object(key);
    if (v && v->isNull()) {
        return std::nullopt;
    }
    return v;
}

void QZPreferences::setBoolean(bool value, const Key& key) {
    store().set(foundation::Value(value), key);
    didChange(key);
}

void QZPreferences::setInteger(std::int64_t value, const Key& key) {
    store().set(foundation::Value(static_cast<long long>(value)), key);
    didChange(key);
}

void QZPreferences::setValue(const std::optional<foundation::Value>& value, const Key& key) {
    if (value && !value->isNull()) {
        store().set(*value, key);
    } else {
        store().removeObject(key);
    }
    didChange(key);
}

bool QZPreferences::perform(const std::function<void()>& block) {
    try {
        if (block) {
            block();
        }
    } catch (...) {
        store().synchronize();
        throw;
    }
    return store().synchronize();
}

void QZPreferences::didChange(const Key& key) {
    _changeObservation.publish(key);
    foundation::NotificationCenter::defaultCenter().post(didChangeNotification, nullptr,
                                                         {{kChangedKeyUserInfoKey, std::any(key)}});
}

// Change observation.

struct QZPreferences::ChangeObservation::State {
    struct Entry {
        std::uint64_t id;
        std::shared_ptr<Handler> handler;
    };
    std::mutex mutex;
    std::uint64_t nextId = 1;
    std::vector<Entry> entries;
};

namespace {

class ChangeSubscription final : public QZPreferences::ChangeObservation::Subscription {
public:
    explicit ChangeSubscription(std::function<void()> cancel) : _cancel(std::move(cancel)) {}
    ~ChangeSubscription() override {
        if (_cancel) {
            _cancel();
        }
    }

private:
    std::function<void()> _cancel;
};

} // namespace

QZPreferences::ChangeObservation::ChangeObservation() : _s(std::make_shared<State>()) {}
QZPreferences::ChangeObservation::~ChangeObservation() = default;

std::unique_ptr<QZPreferences::ChangeObservation::Subscription>
QZPreferences::ChangeObservation::subscribe(Handler handler) {
    std::uint64_t id = 0;
    {
        std::lock_guard lock(_s->mutex);
        id = _s->nextId++;
        _s->entries.push_back({id, std::make_shared<Handler>(std::move(handler))});
    }
    std::weak_ptr<State> weakState = _s;
    return std::make_unique<ChangeSubscription>([weakState, id] {
        if (auto state = weakState.lock()) {
            std::lock_guard lock(state->mutex);
            std::erase_if(state->entries, [id](const State::Entry& e) { return e.id == id; });
        }
    });
}

void QZPreferences::ChangeObservation::publish(const Key& key) const {
    std::vector<State::Entry> snapshot;
    {
        std::lock_guard lock(_s->mutex);
        snapshot = _s->entries;
    }
    for (const auto& entry : snapshot) {
        // A subscriber cancelled by an earlier one during this walk is not called.
        bool live = false;
        {
            std::lock_guard lock(_s->mutex);
            live = std::any_of(_s->entries.begin(), _s->entries.end(),
                               [&](const State::Entry& e) { return e.id == entry.id; });
        }
        if (live && *entry.handler) {
            (*entry.handler)(key);
        }
    }
}

// Typed properties and their registry.

namespace {

struct Registry {
    std::mutex mutex;
    std::vector<const QZPreferencePropertyBase*> properties;
};

// Properties are inline variables constructed during static initialisation
// in any order, so the registry is made on first use.
Registry& registry() {
    static auto* instance = new Registry; // never destroyed: properties unregister during exit
    return *instance;
}

} // namespace

QZPreferencePropertyBase::QZPreferencePropertyBase(std::string key) : _key(std::move(key)) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.properties.push_back(this);
}

QZPreferencePropertyBase::~QZPreferencePropertyBase() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    std::erase(r.properties, this);
}

std::optional<foundation::Value> QZPreferencePropertyBase::storedValue() const {
    return QZPreferences::shared()->value(_key);
}

void QZPreferencePropertyBase::reset() {
    QZPreferences::shared()->setValue(std::nullopt, _key);
}

void QZPreferencePropertyBase::store(const std::optional<foundation::Value>& value) const {
    QZPreferences::shared()->setValue(value, _key);
}

std::vector<const QZPreferencePropertyBase*> QZReflectablePreferences::registeredProperties() {
    std::vector<const QZPreferencePropertyBase*> out;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        out = r.properties;
    }
    std::stable_sort(out.begin(), out.end(), [](auto a, auto b) { return a->key() < b->key(); });
    return out;
}

std::vector<QZReflectablePreferences::Entry> QZReflectablePreferences::registeredEntries() {
    std::vector<Entry> out;
    for (const auto* property : registeredProperties()) {
        auto current = property->currentValue();
        out.push_back({property->key(), current, current == property->encodedDefaultValue()});
    }
    return out;
}

const QZPreferencePropertyBase* QZReflectablePreferences::registeredProperty(const std::string& key) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = std::find_if(r.properties.begin(), r.properties.end(),
                           [&](const QZPreferencePropertyBase* p) { return p->key() == key; });
    return it == r.properties.end() ? nullptr : *it;
}

foundation::Dictionary QZReflectablePreferences::dictionaryRepresentation() const {
    foundation::Dictionary out;
    for (const auto& entry : registeredEntries()) {
        // An absent optional is listed as "nil", as the dumps write it.
        out.emplace(entry.key, entry.value.value_or(foundation::Value("nil")));
    }
    return out;
}

namespace {

std::mutex installedMutex;
std::shared_ptr<QZReflectablePreferences>& installedReflectable() {
    static std::shared_ptr<QZReflectablePreferences> instance;
    return instance;
}

} // namespace

void QZReflectablePreferences::install(std::shared_ptr<QZReflectablePreferences> reflectable) {
    std::lock_guard lock(installedMutex);
    installedReflectable() = std::move(reflectable);
}

std::shared_ptr<QZReflectablePreferences> QZReflectablePreferences::installed() {
    std::lock_guard lock(installedMutex);
    auto& current = installedReflectable();
    if (!current) {
        current = std::make_shared<QZReflectablePreferences>();
    }
    return current;
}
