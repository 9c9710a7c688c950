#pragma once
// An ordered list of weak references, for observer lists: adding appends,
// reading gives the objects still alive in insertion order, and an object
// freed without being removed simply drops out. Entries of freed objects are
// compacted away on every change and snapshot. Not thread-safe: the lists it
// serves live on the main thread.
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

template <class T> class QZWeakArray {
public:
    QZWeakArray() = default;

    // Appends; an object already in the list is not added twice.
    void add(const std::shared_ptr<T>& object) {
        compact();
        if (!object || index(object.get())) {
            return;
        }
        _items.push_back(object);
    }
    // Removes the object (by identity); nothing happens when it is absent.
    void remove(const T* object) {
        std::erase_if(_items, [&](const std::weak_ptr<T>& w) {
            auto strong = w.lock();
            return !strong || strong.get() == object;
        });
    }
    void remove(const std::shared_ptr<T>& object) { remove(object.get()); }
    void removeAll() { _items.clear(); }

    // index(of:): the position among the live objects.
    [[nodiscard]] std::optional<std::size_t> index(const T* object) const {
        std::size_t i = 0;
        for (const auto& w : _items) {
            if (auto strong = w.lock()) {
                if (strong.get() == object) {
                    return i;
                }
                ++i;
            }
        }
        return std::nullopt;
    }
    [[nodiscard]] bool contains(const T* object) const { return index(object).has_value(); }

    // The live objects, in insertion order, held strongly for as long as the
    // caller keeps the vector: walk this, not the list, when the walk may
    // change the list.
    [[nodiscard]] std::vector<std::shared_ptr<T>> snapshot() const {
        std::vector<std::shared_ptr<T>> out;
        out.reserve(_items.size());
        for (const auto& w : _items) {
            if (auto strong = w.lock()) {
                out.push_back(std::move(strong));
            }
        }
        return out;
    }
    [[nodiscard]] std::vector<std::shared_ptr<T>> allObjects() const { return snapshot(); }

    // Calls `f` with each live object of a snapshot, in order.
    template <class F> void forEach(F&& f) const {
        for (const auto& object : snapshot()) {
            f(*object);
        }
    }

    [[nodiscard]] std::size_t count() const {
        std::size_t n = 0;
        for (const auto& w : _items) {
            n += w.expired() ? 0 : 1;
        }
        return n;
    }
    [[nodiscard]] bool empty() const { return count() == 0; }

    // Drops the entries of freed objects.
    void compact() {
        std::erase_if(_items, [](const std::weak_ptr<T>& w) { return w.expired(); });
    }
    // Entries held, freed ones included (tests of compaction).
    [[nodiscard]] std::size_t storageCount() const { return _items.size(); }

private:
    std::vector<std::weak_ptr<T>> _items;
};
