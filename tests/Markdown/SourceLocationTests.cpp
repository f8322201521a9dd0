/*
 * Pins down how source positions compare, hash and print, how ranges and replacements build their
 * text from them, and how the root id counter hands out values. Order uses line and column alone,
 * while equality and the hash also include the source. The counter is shared by the whole process,
 * so its tests either start a new process or compare ids only with each other.
 */
#include "src/Markdown/MarkupRootId.hpp"
#include "src/Markdown/Replacement.hpp"
#include "src/Markdown/SourceRange.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include <set>
#include <thread>
#include <unordered_set>
#include <vector>

namespace SourceLocationTests {

TEST(SourceLocation, OrdersByLineThenColumn) {
    SourceLocation a(2, 1), b(2, 5), c(3, 1);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    // The line decides first: 2:9 comes before 3:1 despite its larger column.
    EXPECT_LT(SourceLocation(2, 9), c);
    EXPECT_GE(c, a);
    EXPECT_LE(a, a);
}

TEST(SourceLocation, SourceTakesPartInEqualityButNotOrder) {
    SourceLocation a(4, 2, "file:///tmp/a.md"), b(4, 2, "file:///tmp/b.md"), none(4, 2);
    EXPECT_NE(a, b);
    EXPECT_NE(a, none);
    // Neither is less than the other although they are unequal, so a container sorted by < would
    // treat both as one key.
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_EQ(none, SourceLocation(4, 2));
    EXPECT_NE(std::hash<SourceLocation>{}(a), std::hash<SourceLocation>{}(none));
    EXPECT_EQ(std::hash<SourceLocation>{}(a),
              std::hash<SourceLocation>{}(SourceLocation(4, 2, "file:///tmp/a.md")));
}

TEST(SourceLocation, TextForms) {
    EXPECT_EQ(SourceLocation(3, 14).description(), "3:14");
    EXPECT_EQ(SourceLocation(3, 14, "file:///tmp/a.md").description(), "/tmp/a.md:3:14");
    EXPECT_EQ(SourceLocation(7, 1, "about:").description(), "7:1");  // empty path

    SourceRange range(SourceLocation(3, 14), SourceLocation(3, 20));
    EXPECT_EQ(range.diagnosticDescription(false), "3:14-3:20");
    // A range with equal bounds is allowed and prints as a single position.
    EXPECT_EQ(SourceRange(SourceLocation(2, 1), SourceLocation(2, 1)).diagnosticDescription(true), "2:1");

    SourceRange withPath(SourceLocation(1, 2, "file:///x/y.md"), SourceLocation(1, 4, "file:///x/y.md"));
    // The path is written once, before the lower bound, and not repeated for the upper one.
    EXPECT_EQ(withPath.diagnosticDescription(true), "/x/y.md:1:2-1:4");
    EXPECT_EQ(withPath.diagnosticDescription(false), "1:2-1:4");

    Replacement replacement(range, "abc");
    EXPECT_EQ(replacement.description(), "3:14-3:20: fixit: abc");
    EXPECT_EQ(replacement.debugDescription(), replacement.description());
    EXPECT_EQ(Replacement(withPath, "z").description(), "/x/y.md:1:2-1:4: fixit: z");
}

TEST(SourceLocationDeathTest, RangeNeedsOrderedBounds) {
    EXPECT_DEATH(SourceRange(SourceLocation(3, 1), SourceLocation(2, 9)), "lowerBound <= upperBound");
}

// Checked in a fresh process: the counter is process-wide.
TEST(RootIdCounterDeathTest, FirstValuesOfAProcessAreOneAndTwo) {
    // This style runs the test binary again for the death test, so the counter starts unused. A
    // plain fork would inherit the ids already drawn. The child reports its verdict through the
    // exit code.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto first = cmarkup_increment_and_get_unique_id();
            auto second = cmarkup_increment_and_get_unique_id();
            std::exit(first == 1 && second == 2 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(RootIdCounter, NeverRepeatsAcrossThreads) {
    constexpr int perThread = 2000;
    std::vector<std::vector<uint64_t>> seen(4);
    std::vector<std::thread> threads;
    // Each thread fills its own vector, so no lock is needed around push_back. The outer vector
    // must not be resized while the threads hold references into it.
    for (auto& ids : seen)
        threads.emplace_back([&ids] {
            for (int i = 0; i < perThread; ++i) ids.push_back(cmarkup_increment_and_get_unique_id());
        });
    for (auto& thread : threads) thread.join();
    std::set<uint64_t> all;
    for (const auto& ids : seen) {
        // Ids drawn by one thread must rise strictly, whatever the other threads draw in between.
        for (std::size_t i = 1; i < ids.size(); ++i) EXPECT_LT(ids[i - 1], ids[i]);
        all.insert(ids.begin(), ids.end());
    }
    EXPECT_EQ(all.size(), 4u * perThread);
    // 8000 distinct ids whose highest and lowest span exactly 8000 values leave no gap. This holds
    // only while nothing else draws ids during the test.
    EXPECT_EQ(*all.rbegin() - *all.begin() + 1, 4u * perThread);  // no value skipped
}

}  // namespace SourceLocationTests
