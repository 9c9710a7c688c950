/*
 * Keeps preference values in memory, reads them from a property list at construction and writes
 * the whole dictionary back after a change. A read looks at the stored values first, then at the
 * registered defaults; the typed getters go through object(). A change marks the instance dirty
 * and queues a save on the main queue, and synchronize() clears the mark only after a successful
 * write. Shared instances live in a registry whose mutex is taken before an instance's mutex where
 * both are needed.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"

#include <cstdio>
#include <map>
#include <system_error>
#include <vector>

namespace foundation {

namespace {

// The shared instances. Instances dropped by resetSharedForTesting() are
// kept (with their pending changes discarded) because callers may still hold
// the reference standard() gave them.
struct Registry {
    std::mutex mutex;
    std::shared_ptr<UserDefaults> standard;
    std::map<std::string, std::shared_ptr<UserDefaults>> suites;
    std::vector<std::shared_ptr<UserDefaults>> retired;
};

Registry& registry() {
    // Destroyed at exit, which writes whatever is still pending; the file
    // manager is made first so that it outlives the registry.
    (void)FileManager::defaultManager();
    static Registry r;
    return r;
}

// Searches arrays and dictionaries to any depth, so an array inside a dictionary that contains one
// null counts; an empty container does not.
bool holdsNull(const Value& value) {
    if (value.isNull()) {
        return true;
    }
    if (const auto* a = value.array()) {
        for (const auto& item : *a) {
            if (holdsNull(item)) {
                return true;
            }
        }
    } else if (const auto* d = value.dictionary()) {
        for (const auto& [key, item] : *d) {
            if (holdsNull(item)) {
                return true;
            }
        }
    }
    return false;
}

std::string describe(const Error& e) {
    return e.failureReason.empty() ? e.description : e.description + " (" + e.failureReason + ")";
}

} // namespace

UserDefaults& UserDefaults::standard() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    // Creation happens under the registry's lock, so two first callers cannot build two instances;
    // the file is also read while that lock is held.
    if (!r.standard) {
        const std::string domain = Bundle::main().bundleIdentifier;
        r.standard = std::make_shared<UserDefaults>(domain, folders::preferencesFile(domain));
    }
    return *r.standard;
}

std::shared_ptr<UserDefaults> UserDefaults::suite(const std::string& name) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    // A new name gets an empty slot first; if construction throws, the slot stays empty and the
    // next call tries again.
    auto& slot = r.suites[name];
    if (!slot) {
        slot = std::make_shared<UserDefaults>(name, folders::preferencesFile(name));
    }
    return slot;
}

void UserDefaults::resetSharedForTesting() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto retire = [&](std::shared_ptr<UserDefaults> d) {
        if (!d) {
            return;
        }
        // Callers with an old reference may still be changing the instance from another thread. A
        // save already queued finds nothing dirty unless a further change is made.
        std::lock_guard inner(d->_mutex);
        d->_dirty = false; // a previous test's changes must not reach the next one's files
        r.retired.push_back(std::move(d));
    };
    retire(std::move(r.standard));
    r.standard.reset();
    for (auto& [name, d] : r.suites) {
        retire(std::move(d));
    }
    r.suites.clear();
}

UserDefaults::UserDefaults(std::string domain, std::filesystem::path file)
    : _domain(std::move(domain)), _file(std::move(file)), _alive(std::make_shared<bool>(true)) {
    load();
}

UserDefaults::~UserDefaults() {
    std::lock_guard lock(_mutex);
    if (_dirty) {
        // Takes the same mutex again, which works because it is recursive. A write that fails here
        // is only logged, and the changes go with the instance.
        synchronize();
    }
    _alive.reset();
}

void UserDefaults::load() {
    std::error_code ec;
    if (!std::filesystem::exists(_file, ec)) {
        return;
    }
    try {
        // A failure caught below leaves the values empty and not dirty, so the file on disk stays
        // as it is until a change is saved over it.
        Value root = plist::readFile(_file);
        if (auto* d = root.dictionary()) {
            _values = std::move(*d);
            return;
        }
        log::write("Ignoring preferences file " + _file.string() + ": its root is not a dictionary.");
    } catch (const Error& e) {
        log::write("Ignoring preferences file " + _file.string() + ": " + describe(e));
    } catch (const std::exception& e) {
        log::write("Ignoring preferences file " + _file.string() + ": " + e.what());
    }
}

std::optional<Value> UserDefaults::object(const std::string& key) const {
    std::lock_guard lock(_mutex);
    if (auto it = _values.find(key); it != _values.end()) {
        return it->second;
    }
    if (auto it = _registered.find(key); it != _registered.end()) {
        return it->second;
    }
    return std::nullopt;
}

bool UserDefaults::boolean(const std::string& key) const {
    const auto v = object(key);
    return v ? v->asBool().value_or(false) : false;
}

std::int64_t UserDefaults::integer(const std::string& key) const {
    const auto v = object(key);
    return v ? v->asInteger().value_or(0) : 0;
}

double UserDefaults::doubleValue(const std::string& key) const {
    const auto v = object(key);
    return v ? v->asDouble().value_or(0.0) : 0.0;
}

std::optional<std::string> UserDefaults::string(const std::string& key) const {
    const auto v = object(key);
    if (!v) {
        return std::nullopt;
    }
    // As the platform does, numbers and Booleans read as their text.
    if (const auto* s = v->string()) {
        return *s;
    }
    if (v->isBool()) {
        return v->asBool().value_or(false) ? "1" : "0";
    }
    if (v->isInteger()) {
        return std::to_string(v->asInteger().value_or(0));
    }
    if (v->isReal()) {
        char buffer[32];
        // 17 significant digits are enough to restore the same double, so 0.1 reads as
        // 0.10000000000000001.
        std::snprintf(buffer, sizeof buffer, "%.17g", v->asDouble().value_or(0.0));
        return std::string(buffer);
    }
    return std::nullopt;
}

void UserDefaults::set(const Value& value, const std::string& key) {
    if (value.isNull()) {
        removeObject(key);
        return;
    }
    // Only a nested null can get this far. The refusal leaves an earlier value under the key in
    // place.
    if (holdsNull(value)) {
        log::write("Attempt to store a value that is not a property list for the key " + key + " in " +
                   _domain + "; ignored.");
        return;
    }
    std::lock_guard lock(_mutex);
    // The same value again changes nothing: no write (a flag set on every
    // link handed over would otherwise sync the file once per link).
    if (auto it = _values.find(key); it != _values.end() && it->second == value) {
        return;
    }
    _values.insert_or_assign(key, value);
    _dirty = true;
    scheduleSave();
}

void UserDefaults::removeObject(const std::string& key) {
    std::lock_guard lock(_mutex);
    // After the removal a registered default shows through again. Erasing an absent key schedules
    // nothing.
    if (_values.erase(key) > 0) {
        _dirty = true;
        scheduleSave();
    }
}

void UserDefaults::registerDefaults(const Dictionary& defaults) {
    std::lock_guard lock(_mutex);
    for (const auto& [key, value] : defaults) {
        // A later registration replaces the earlier default of the same key; keys not named keep
        // theirs.
        _registered.insert_or_assign(key, value);
    }
}

bool UserDefaults::synchronize() {
    std::lock_guard lock(_mutex);
    if (!_dirty) {
        return true;
    }
    try {
        const std::string xml = plist::writeXML(Value(_values));
        std::error_code ec;
        std::filesystem::create_directories(_file.parent_path(), ec);
        FileManager::defaultManager().writeAtomically(_file, std::string_view(xml), 0600);
        // Reached only when nothing threw. After a failure the mark stays, so the next change,
        // another call or the destructor tries again.
        _dirty = false;
        return true;
    } catch (const Error& e) {
        log::write("Failed to write preferences file " + _file.string() + ": " + describe(e));
    } catch (const std::exception& e) {
        log::write("Failed to write preferences file " + _file.string() + ": " + e.what());
    }
    return false;
}

Dictionary UserDefaults::dictionaryRepresentation() const {
    std::lock_guard lock(_mutex);
    return _values;
}

void UserDefaults::scheduleSave() {
    // Called with the mutex held. Many changes in one turn of the main run
    // loop become one write.
    if (_saveScheduled) {
        return;
    }
    _saveScheduled = true;
    // The closure captures a plain pointer to the instance, so it carries this weak token too:
    // once the token has expired, it returns before touching a member.
    std::weak_ptr<bool> alive = _alive;
    DispatchQueue::main().async([this, alive] {
        if (!alive.lock()) {
            return;
        }
        std::lock_guard lock(_mutex);
        // Cleared before the write, so a later change can queue a new save even when this write
        // fails.
        _saveScheduled = false;
        if (_dirty) {
            synchronize();
        }
    });
}

} // namespace foundation
