#include "interfaces/QZCore/QZWeakArray.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Observer {
    int id;
};

std::vector<int> ids(const QZWeakArray<Observer>& array) {
    std::vector<int> out;
    for (const auto& o : array.snapshot()) {
        out.push_back(o->id);
    }
    return out;
}

TEST(QZWeakArray, KeepsInsertionOrderAndDropsFreedObjects) {
    QZWeakArray<Observer> array;
    auto a = std::make_shared<Observer>(Observer{1});
    auto b = std::make_shared<Observer>(Observer{2});
    auto c = std::make_shared<Observer>(Observer{3});
    array.add(a);
    array.add(b);
    array.add(c);
    array.add(a); // not twice
    EXPECT_EQ(ids(array), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(array.index(b.get()), 1u);

    b.reset();
    EXPECT_EQ(ids(array), (std::vector<int>{1, 3}));
    EXPECT_EQ(array.count(), 2u);
    EXPECT_EQ(array.index(c.get()), 1u); // positions count live objects
    EXPECT_EQ(array.storageCount(), 3u);
    array.compact();
    EXPECT_EQ(array.storageCount(), 2u);

    array.remove(a);
    EXPECT_EQ(ids(array), (std::vector<int>{3}));
    EXPECT_FALSE(array.contains(a.get()));
    EXPECT_EQ(array.index(a.get()), std::nullopt);
}

TEST(QZWeakArray, NeverKeepsAnObjectAlive) {
    QZWeakArray<Observer> array;
    std::weak_ptr<Observer> watch;
    {
        auto a = std::make_shared<Observer>(Observer{1});
        watch = a;
        array.add(a);
    }
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(array.empty());
}

TEST(QZWeakArray, AWalkOverASnapshotSurvivesChangesToTheList) {
    QZWeakArray<Observer> array;
    std::vector<std::shared_ptr<Observer>> owners;
    for (int i = 0; i < 4; ++i) {
        owners.push_back(std::make_shared<Observer>(Observer{i}));
        array.add(owners.back());
    }
    std::vector<int> seen;
    array.forEach([&](Observer& o) {
        seen.push_back(o.id);
        if (o.id == 1) {
            array.remove(owners[2].get());
            owners[3].reset(); // the snapshot still holds it for this walk
            array.add(std::make_shared<Observer>(Observer{9}));
        }
    });
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(ids(array), (std::vector<int>{0, 1}));
}

} // namespace
