/*
 * Checks a cache bounded by total cost, looking at which keys it holds, in what order, and at the
 * summed cost. Tests change the cache with set and get, then compare the whole iteration order
 * through keys(), which does not disturb it. GoogleTest builds a new fixture for each test, so
 * each one starts with an empty cache.
 */
#include "src/foundation/LRUCache.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.hpp"

namespace LRUCacheTests {

namespace {

// Cost is the value itself, bound 10.
struct LRUCacheTest : ::testing::Test {
    LRUCache<std::string, int> cache{10, [](const int& value) { return value; }};

    std::vector<std::string> keys() const {
        std::vector<std::string> out;
        for (const auto& [key, value] : cache) out.push_back(key);
        return out;
    }
};

}  // namespace

TEST_F(LRUCacheTest, EvictsTheLeastRecentlyUsedFirst) {
    cache.set("a", 4);
    cache.set("b", 4);
    cache.set("c", 4);
    // 4 + 4 + 4 = 12 is above 10, so "a", the oldest, goes and 8 is left.
    EXPECT_EQ(keys(), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(cache.usage(), 8);
    EXPECT_FALSE(cache.get("a"));
}

TEST_F(LRUCacheTest, AReadCountsAsAUse) {
    cache.set("a", 4);
    cache.set("b", 4);
    EXPECT_EQ(cache.get("a"), 4);
    cache.set("c", 4);
    EXPECT_EQ(keys(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(cache.usage(), 8);
}

TEST_F(LRUCacheTest, ReplacingAValueMovesItAndRecountsUsage) {
    cache.set("a", 4);
    cache.set("b", 1);
    // The old cost of "a" must come off before the new one counts: 1 + 8 = 9 fits, while 4 + 1 + 8
    // = 13 would evict "b".
    cache.set("a", 8);
    EXPECT_EQ(keys(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(cache.usage(), 9);
    // Setting nullopt removes the entry and its cost; for an absent key it changes nothing.
    cache.set("b", std::nullopt);
    cache.set("missing", std::nullopt);
    EXPECT_EQ(keys(), std::vector<std::string>{"a"});
    EXPECT_EQ(cache.usage(), 8);
}

TEST_F(LRUCacheTest, AValueAboveTheBoundEmptiesTheCache) {
    cache.set("a", 4);
    cache.set("big", 11);
    // 11 is above the bound even alone, so eviction goes on past "a" and takes the new entry too.
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(cache.usage(), 0);
}

TEST_F(LRUCacheTest, IterationGoesFromLeastToMostRecentAndIsNoUse) {
    cache.set("a", 1);
    cache.set("b", 1);
    cache.set("c", 1);
    cache.get("a");
    EXPECT_EQ(keys(), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(keys(), (std::vector<std::string>{"b", "c", "a"}));
}

TEST_F(LRUCacheTest, AMemoryWarningEmptiesEveryLiveCache) {
    cache.set("a", 4);
    cache.set("b", 4);
    {
        LRUCache<int, int> gone(10, [](const int&) { return 1; });
        gone.set(1, 1);
    }  // a cache that has gone away no longer listens
    Foundation::NotificationCenter::defaultCenter().post(Foundation::applicationDidReceiveMemoryWarningNotification);
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(cache.usage(), 0);
    cache.set("c", 3);
    EXPECT_EQ(cache.usage(), 3);
}

}  // namespace LRUCacheTests
