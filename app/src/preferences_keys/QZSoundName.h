#pragma once
// QZPreferences.SoundName: the name of an alert sound as the sound settings
// store it; no name stands for the default sound. Its C++ name is
// QZSoundName.
//
//     QZSoundName chosen{"Glass"};
//     QZSoundName standard;          // the default sound, id() "__Default__"
//
// Stored as a string; no name is stored as no value at all.
#include "interfaces/QZCore/QZPreferences.h"

#include "platform/foundation/Value.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

struct QZSoundName {
    std::optional<std::string> name;

    static constexpr const char* defaultSoundIdentifier = "__Default__";

    // The identity lists use: the name, or "__Default__" for the default.
    [[nodiscard]] std::string id() const { return name ? *name : defaultSoundIdentifier; }
    [[nodiscard]] bool isDefaultSound() const { return !name.has_value(); }

    // Equal when both have no name, or both have the same name; the default
    // sound and an empty name differ.
    bool operator==(const QZSoundName&) const = default;

    // The bytes hashing is fed: a marker byte 0 for no name, or 1 followed by
    // the name.
    [[nodiscard]] std::string hashBytes() const;
};

template <> struct std::hash<QZSoundName> {
    std::size_t operator()(const QZSoundName& sound) const noexcept {
        return std::hash<std::string>{}(sound.hashBytes());
    }
};

template <> struct QZPreferenceCoding<QZSoundName> {
    static std::optional<foundation::Value> encode(const QZSoundName& sound) {
        if (!sound.name) {
            return std::nullopt;
        }
        return foundation::Value(*sound.name);
    }
    static std::optional<QZSoundName> decode(const foundation::Value& value) {
        if (auto text = value.string()) {
            return QZSoundName{*text};
        }
        return std::nullopt;
    }
};

// A sound accessor over a preference that another component declared as an
// optional string: reads wrap the stored name, writes store the wrapped name
// (the default sound removes it). The key stays declared once, by its owner.
class QZSoundNamePreference final {
public:
    explicit QZSoundNamePreference(QZPreferenceProperty<std::optional<std::string>>& storage)
        : _storage(storage) {}

    [[nodiscard]] QZSoundName get() const { return QZSoundName{_storage.get()}; }
    void set(const QZSoundName& sound) { _storage.set(sound.name); }
    void reset() { _storage.reset(); }

    operator QZSoundName() const { return get(); } // NOLINT: reads like a stored property on purpose
    QZSoundNamePreference& operator=(const QZSoundName& sound) {
        set(sound);
        return *this;
    }
    [[nodiscard]] const std::string& key() const { return _storage.key(); }

    QZSoundNamePreference(const QZSoundNamePreference&) = delete;
    QZSoundNamePreference& operator=(const QZSoundNamePreference&) = delete;

private:
    QZPreferenceProperty<std::optional<std::string>>& _storage;
};
