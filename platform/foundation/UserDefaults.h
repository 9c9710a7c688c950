#pragma once
// Named preference domains, each persisted as an XML property list at
// folders::preferencesFile(domain). Changes are written atomically on the
// next turn of the main run loop, by synchronize(), and at exit.
#include "platform/foundation/Value.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace foundation {

class UserDefaults {
public:
    // The domain of Bundle::main().bundleIdentifier().
    static UserDefaults& standard();
    // One shared instance per suite name.
    static std::shared_ptr<UserDefaults> suite(const std::string& name);
    // Forgets the shared instances so the next call reads the files again (tests).
    static void resetSharedForTesting();

    UserDefaults(std::string domain, std::filesystem::path file);
    ~UserDefaults();

    [[nodiscard]] std::optional<Value> object(const std::string& key) const;
    [[nodiscard]] bool boolean(const std::string& key) const;        // false when absent
    [[nodiscard]] std::int64_t integer(const std::string& key) const;  // 0 when absent
    [[nodiscard]] double doubleValue(const std::string& key) const;   // 0 when absent
    [[nodiscard]] std::optional<std::string> string(const std::string& key) const;

    void set(const Value& value, const std::string& key);  // a null value removes the key
    void removeObject(const std::string& key);
    void registerDefaults(const Dictionary& defaults);  // read when a key is unset, never written

    // Writes pending changes now; false when the file could not be written.
    bool synchronize();
    [[nodiscard]] Dictionary dictionaryRepresentation() const;  // stored values only
    [[nodiscard]] const std::string& domain() const { return _domain; }
    [[nodiscard]] const std::filesystem::path& file() const { return _file; }

    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

private:
    void load();
    void scheduleSave();
    std::string _domain;
    std::filesystem::path _file;
    mutable std::recursive_mutex _mutex;
    Dictionary _values;
    Dictionary _registered;
    bool _dirty = false;
    bool _saveScheduled = false;
    std::shared_ptr<bool> _alive;
};

}  // namespace foundation
