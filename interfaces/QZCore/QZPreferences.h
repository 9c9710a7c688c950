#pragma once
// The typed preferences store of the kit, over the standard user-defaults
// domain, and the typed properties through which the engine, the kits and the
// application declare their keys.
//
// Raw keys:
//     auto prefs = QZPreferences::shared();
//     if (prefs->boolean("QZDidPerformSandboxMigration", false)) ...
//     prefs->setInteger(2, "QZQueueSorting");
//     prefs->setValue(std::nullopt, "QZFailureSound");  // removes the key
//     prefs->perform([&] { ...several writes... });      // then writes the file at once
//
// Typed properties. Each component declares its own in its own header, in
// namespace QZPrefs, as inline variables (one object per program):
//     namespace QZPrefs {
//     inline QZPreferenceProperty<bool> showIconInDock{"QZShowIconInDock", true};
//     inline QZPreferenceProperty<QueueSorting> queueSorting{"QZQueueSorting", QueueSorting::queueOrder};
//     }
// and uses them like stored values:
//     QZPrefs::showIconInDock = false;
//     if (QZPrefs::showIconInDock) ...
//     QZPrefs::queueSorting.reset();  // back to the default by removing the key
// Key helpers that would be static members of QZPreferences.Key (for example
// a key built from a site name) are free functions in namespace QZPrefKeys.
//
// Nothing is cached: every read asks foundation::UserDefaults::standard() at
// the moment it runs, so a change made anywhere (or a test that starts from a
// fresh domain) is seen at the next read. Writes persist on their own on the
// next turn of the main run loop; perform() writes at once.
//
// Main thread, like the rest of the application's preference traffic.
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

class QZPreferences final : public std::enable_shared_from_this<QZPreferences> {
public:
    using Key = std::string;

    // Posted through the default notification centre after every change, no
    // object, userInfo[kChangedKeyUserInfoKey] = the key as std::string.
    static constexpr const char* didChangeNotification = "QZPreferencesDidChange";
    static constexpr const char* kChangedKeyUserInfoKey = "key";

    static std::shared_ptr<QZPreferences> shared();

    // Readers: an unset key (or one whose stored value has another kind) gives
    // the default passed.
    [[nodiscard]] bool boolean(const Key& key, bool defaultValue) const;
    [[nodiscard]] std::int64_t integer(const Key& key, std::int64_t defaultValue) const;
    [[nodiscard]] double doubleValue(const Key& key, double defaultValue) const;
    [[nodiscard]] std::optional<std::string> string(const Key& key) const;
    [[nodiscard]] std::optional<foundation::Value> value(const Key& key) const;
    [[nodiscard]] bool hasValue(const Key& key) const { return value(key).has_value(); }

    // Writers; each one announces the change (see ChangeObservation).
    void setBoolean(bool value, const Key& key);
    void setInteger(std::int64_t value, const Key& key);
    // No value (or a null Value) removes the key.
    void setValue(const std::optional<foundation::Value>& value, const Key& key);
    void removeValue(const Key& key) { setValue(std::nullopt, key); }

    // perform(andSynchronize:): runs the block of changes, then writes the
    // domain to disk at once, also when the block throws (the exception then
    // continues). Returns whether the file was written.
    bool perform(const std::function<void()>& block);

    // Publishes after each change, with the key, to its subscribers in
    // subscription order (walked on a snapshot, so a subscriber may cancel
    // itself or others); then the notification above is posted.
    class ChangeObservation {
    public:
        using Handler = std::function<void(const Key& key)>;
        // Cancels its subscription when destroyed.
        class Subscription {
        public:
            virtual ~Subscription() = default;
        };
        [[nodiscard]] std::unique_ptr<Subscription> subscribe(Handler handler);

        ChangeObservation();
        ~ChangeObservation();
        ChangeObservation(const ChangeObservation&) = delete;
        ChangeObservation& operator=(const ChangeObservation&) = delete;

    private:
        friend class QZPreferences;
        void publish(const Key& key) const;
        struct State;
        std::shared_ptr<State> _s;
    };
    [[nodiscard]] ChangeObservation& changeObservation() { return _changeObservation; }

    QZPreferences() = default;
    QZPreferences(const QZPreferences&) = delete;
    QZPreferences& operator=(const QZPreferences&) = delete;

private:
    void didChange(const Key& key);
    ChangeObservation _changeObservation;
};

// How a type is stored in the domain. Specialise for a component's own value
// types (a struct stored as a dictionary, say); decode gives nullopt for a
// stored value it cannot read, which then reads as the default.
template <class T, class Enable = void> struct QZPreferenceCoding;

template <> struct QZPreferenceCoding<bool> {
    static foundation::Value encode(bool v) { return v; }
    static std::optional<bool> decode(const foundation::Value& v) { return v.asBool(); }
};

template <class T>
struct QZPreferenceCoding<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static foundation::Value encode(T v) { return static_cast<long long>(v); }
    static std::optional<T> decode(const foundation::Value& v) {
        auto i = v.asInteger();
        if (!i) {
            return std::nullopt;
        }
        return static_cast<T>(*i);
    }
};

template <class T> struct QZPreferenceCoding<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static foundation::Value encode(T v) { return static_cast<double>(v); }
    static std::optional<T> decode(const foundation::Value& v) {
        auto d = v.asDouble();
        if (!d) {
            return std::nullopt;
        }
        return static_cast<T>(*d);
    }
};

// Enumerations are stored as their integer raw value.
template <class T> struct QZPreferenceCoding<T, std::enable_if_t<std::is_enum_v<T>>> {
    static foundation::Value encode(T v) { return static_cast<long long>(v); }
    static std::optional<T> decode(const foundation::Value& v) {
        auto i = v.asInteger();
        if (!i) {
            return std::nullopt;
        }
        return static_cast<T>(static_cast<std::underlying_type_t<T>>(*i));
    }
};

template <> struct QZPreferenceCoding<std::string> {
    static foundation::Value encode(const std::string& v) { return v; }
    static std::optional<std::string> decode(const foundation::Value& v) {
        if (auto s = v.string()) {
            return *s;
        }
        return std::nullopt;
    }
};

// A URL is stored as its absolute string.
template <> struct QZPreferenceCoding<foundation::URL> {
    static foundation::Value encode(const foundation::URL& v) { return v.absoluteString(); }
    static std::optional<foundation::URL> decode(const foundation::Value& v) {
        if (auto s = v.string()) {
            return foundation::URL::make(*s);
        }
        return std::nullopt;
    }
};

template <> struct QZPreferenceCoding<foundation::Value> {
    static foundation::Value encode(const foundation::Value& v) { return v; }
    static std::optional<foundation::Value> decode(const foundation::Value& v) { return v; }
};

template <> struct QZPreferenceCoding<foundation::Dictionary> {
    static foundation::Value encode(const foundation::Dictionary& v) { return v; }
    static std::optional<foundation::Dictionary> decode(const foundation::Value& v) {
        if (auto d = v.dictionary()) {
            return *d;
        }
        return std::nullopt;
    }
};

// Arrays: a stored array whose elements do not all decode reads as the default.
template <class E> struct QZPreferenceCoding<std::vector<E>> {
    static foundation::Value encode(const std::vector<E>& v) {
        foundation::Array a;
        a.reserve(v.size());
        for (const auto& e : v) {
            a.push_back(QZPreferenceCoding<E>::encode(e));
        }
        return a;
    }
    static std::optional<std::vector<E>> decode(const foundation::Value& v) {
        auto a = v.array();
        if (!a) {
            return std::nullopt;
        }
        std::vector<E> out;
        out.reserve(a->size());
        for (const auto& e : *a) {
            auto d = QZPreferenceCoding<E>::decode(e);
            if (!d) {
                return std::nullopt;
            }
            out.push_back(std::move(*d));
        }
        return out;
    }
};

// Optionals: no value is stored as an absent key.
template <class E> struct QZPreferenceCoding<std::optional<E>> {
    static std::optional<foundation::Value> encode(const std::optional<E>& v) {
        if (!v) {
            return std::nullopt;
        }
        return QZPreferenceCoding<E>::encode(*v);
    }
    static std::optional<std::optional<E>> decode(const foundation::Value& v) {
        auto d = QZPreferenceCoding<E>::decode(v);
        if (!d) {
            return std::nullopt;
        }
        return std::optional<E>(std::move(*d));
    }
};

// What every typed property offers without its type: the registry and the
// settings dumps list properties through this.
class QZPreferencePropertyBase {
public:
    [[nodiscard]] const std::string& key() const { return _key; }
    // The stored value, or none when the key is unset.
    [[nodiscard]] std::optional<foundation::Value> storedValue() const;
    // The value a read gives now (the default when unset), encoded; none for
    // an optional property that has no value.
    [[nodiscard]] virtual std::optional<foundation::Value> currentValue() const = 0;
    [[nodiscard]] virtual std::optional<foundation::Value> encodedDefaultValue() const = 0;
    // Whether a read gives the default now.
    [[nodiscard]] bool isDefault() const { return currentValue() == encodedDefaultValue(); }
    // Removes the key, so reads give the default again.
    void reset();

    QZPreferencePropertyBase(const QZPreferencePropertyBase&) = delete;
    QZPreferencePropertyBase& operator=(const QZPreferencePropertyBase&) = delete;

protected:
    explicit QZPreferencePropertyBase(std::string key); // registers
    virtual ~QZPreferencePropertyBase();                // unregisters
    void store(const std::optional<foundation::Value>& value) const;

private:
    std::string _key;
};

// A default worked out at each read (for example from the current locale).
template <class T> struct QZComputedDefault {
    explicit QZComputedDefault(std::function<T()> provider) : provider(std::move(provider)) {}
    std::function<T()> provider;
};

// One typed preference: a key and its default. Reads and writes go through
// QZPreferences::shared() every time.
template <class T> class QZPreferenceProperty final : public QZPreferencePropertyBase {
public:
    using Coding = QZPreferenceCoding<T>;

    QZPreferenceProperty(std::string key, T defaultValue)
        : QZPreferencePropertyBase(std::move(key)), _default(std::move(defaultValue)) {}
    QZPreferenceProperty(std::string key, QZComputedDefault<T> defaultValue)
        : QZPreferencePropertyBase(std::move(key)), _computedDefault(std::move(defaultValue.provider)) {}
    ~QZPreferenceProperty() override = default;

    [[nodiscard]] T defaultValue() const { return _computedDefault ? _computedDefault() : *_default; }

    [[nodiscard]] T get() const {
        if (auto stored = storedValue()) {
            if (auto decoded = Coding::decode(*stored)) {
                return std::move(*decoded);
            }
        }
        return defaultValue();
    }
    void set(const T& value) { store(Coding::encode(value)); }

    operator T() const { return get(); } // NOLINT: reads like a stored property on purpose
    QZPreferenceProperty& operator=(const T& value) {
        set(value);
        return *this;
    }

    [[nodiscard]] std::optional<foundation::Value> currentValue() const override {
        return Coding::encode(get());
    }
    [[nodiscard]] std::optional<foundation::Value> encodedDefaultValue() const override {
        return Coding::encode(defaultValue());
    }

private:
    std::optional<T> _default; // optional only so T needs no default constructor
    std::function<T()> _computedDefault;
};

// Reflection over preferences: names and values as the settings dumps list
// them. The application installs its own; the default one lists every
// registered typed property by key with the value a read gives now.
class QZReflectablePreferences {
public:
    virtual ~QZReflectablePreferences() = default;
    [[nodiscard]] virtual foundation::Dictionary dictionaryRepresentation() const;

    static void install(std::shared_ptr<QZReflectablePreferences> reflectable);
    [[nodiscard]] static std::shared_ptr<QZReflectablePreferences> installed();

    struct Entry {
        std::string key;
        std::optional<foundation::Value> value; // the value a read gives now; none when absent
        bool isDefault = true;
    };
    // Every typed property alive in the program, sorted by key.
    [[nodiscard]] static std::vector<const QZPreferencePropertyBase*> registeredProperties();
    [[nodiscard]] static std::vector<Entry> registeredEntries();
    [[nodiscard]] static const QZPreferencePropertyBase* registeredProperty(const std::string& key);
};
