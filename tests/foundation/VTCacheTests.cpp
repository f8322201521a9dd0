/*
 * Checks a cache that is limited by total cost and may be used from several threads. Which entry
 * is dropped is mostly left open: the tests add up what can still be read and compare the sum with
 * the limit.
 */
#include "src/foundation/VTCache.hpp"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace VTCacheTests {

TEST(VTCache, EqualKeysAddressOneEntry) {
    VTCache<std::string, std::string> cache(100, [](const std::string& value) { return static_cast<std::int64_t>(value.size()); });
    std::string first = "key";
    // Built in two steps so that the two keys are separate strings with equal content; the lookup
    // must go by value, not by object.
    std::string second = "ke";
    second += "y";
    cache.set(first, "one");
    EXPECT_EQ(cache.get(second), "one");
    cache.set(second, "two");
    EXPECT_EQ(cache.get(first), "two");
    EXPECT_FALSE(cache.get("other"));
    // Still 0 while an entry is held, so this is not the number of entries.
    EXPECT_EQ(cache.count, 0);
}

TEST(VTCache, StaysWithinItsTotalCostLimit) {
    VTCache<int, int> cache(10, [](const int& value) { return value; });
    for (int i = 1; i <= 5; ++i) cache.set(i, 4);
    int held = 0;
    // Each hit stands for a cost of 4, so at most two of the five entries fit: 8 is within 10, 12
    // is not.
    for (int i = 1; i <= 5; ++i) held += cache.get(i) ? 4 : 0;
    EXPECT_LE(held, 10);
    EXPECT_EQ(cache.get(5), 4);  // the newest entry fits
}

TEST(VTCache, MayDropEverythingUnderMemoryPressure) {
    VTCache<int, int> cache(100, [](const int&) { return 1; });
    cache.set(1, 1);
    Foundation::NotificationCenter::defaultCenter().post(Foundation::applicationDidReceiveMemoryWarningNotification);
    EXPECT_FALSE(cache.get(1));
}

TEST(VTCache, SingleOperationsAreThreadSafe) {
    VTCache<int, int> cache(50, [](const int&) { return 1; });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&cache, t] {
            for (int i = 0; i < 2000; ++i) {
                // 97 keys of cost 1 against a limit of 50 keep entries being dropped while other
                // threads read and write.
                cache.set(i % 97, t);
                (void)cache.get((i * 7) % 97);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    int held = 0;
    for (int i = 0; i < 97; ++i) held += cache.get(i) ? 1 : 0;
    EXPECT_LE(held, 50);
}

}  // namespace VTCacheTests
