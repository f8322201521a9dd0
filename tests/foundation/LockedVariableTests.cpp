/*
 * Checks that a value behind a lock can be read, replaced and changed in place, also by eight
 * threads at once, and that its descriptions give the held value's text.
 */
#include "src/foundation/LockedVariable.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

namespace LockedVariableTests {

TEST(LockedVariable, ReadsWritesAndModifiesInPlaceFromManyThreads) {
    LockedVariable<int> counter(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            // Reading and writing happen under one lock; a separate value() and setValue() would
            // lose increments between threads. 8 × 1000 gives 8000.
            for (int i = 0; i < 1000; ++i) counter.withLock([](int& v) { ++v; });
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(counter.value(), 8000);
    counter.setValue(3);
    EXPECT_EQ(counter.value(), 3);
}

TEST(LockedVariable, DescriptionIsTheHeldValues) {
    LockedVariable<std::string> text("hello");
    EXPECT_EQ(text.description(), "hello");
    EXPECT_EQ(text.debugDescription(), "hello");
    LockedVariable<std::map<int, int>> noDescription({});  // types without << still work
    noDescription.withLock([](auto& m) { m[1] = 2; });
    EXPECT_EQ(noDescription.value().at(1), 2);
}

}  // namespace LockedVariableTests
