/*
 * Sends values through a subject and checks the pairs of old and new value that withPrevious makes
 * of them. The remembered value belongs to the publisher it returns and not to a single
 * subscription, which shows once two sinks share one publisher.
 */
#include "platform/combine/PassthroughSubject.hpp"
#include "src/foundation/WithPrevious.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace WithPreviousTests {

TEST(WithPrevious, PairsEachValueWithTheOneBefore) {
    Combine::PassthroughSubject<int> subject;
    std::vector<WithPreviousPair<int>> got;
    // The returned object is kept in c because the subscription lasts only as long as it does.
    auto c = withPrevious(subject.eraseToAnyPublisher()).sink([&](const WithPreviousPair<int>& p) { got.push_back(p); });
    subject.send(1);
    subject.send(2);
    subject.send(3);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], (WithPreviousPair<int>{std::nullopt, 1}));
    EXPECT_EQ(got[1], (WithPreviousPair<int>{1, 2}));
    EXPECT_EQ(got[2], (WithPreviousPair<int>{2, 3}));
}

TEST(WithPrevious, TwoSubscribersShareTheRememberedValue) {
    Combine::PassthroughSubject<int> subject;
    // Both sinks use this one publisher, so its memory moves on with each delivery: two sends to
    // two sinks move it four times.
    auto pairs = withPrevious(subject.eraseToAnyPublisher());
    std::vector<std::optional<int>> aOld, bOld;
    auto a = pairs.sink([&](const WithPreviousPair<int>& p) { aOld.push_back(p.old); });
    auto b = pairs.sink([&](const WithPreviousPair<int>& p) { bOld.push_back(p.old); });
    subject.send(1);
    subject.send(2);
    // For 1: a sees nothing before, b sees a's 1. For 2: a sees b's 1, b sees a's 2.
    EXPECT_EQ(aOld, (std::vector<std::optional<int>>{std::nullopt, 1}));
    EXPECT_EQ(bOld, (std::vector<std::optional<int>>{1, 2}));
}

TEST(WithPrevious, OptionalOutputsFlattenTheOldValue) {
    Combine::PassthroughSubject<std::optional<int>> subject;
    std::vector<WithPreviousPair<std::optional<int>>> got;
    auto c = withPrevious(subject.eraseToAnyPublisher()).sink([&](const auto& p) { got.push_back(p); });
    subject.send(std::nullopt);
    subject.send(5);
    ASSERT_EQ(got.size(), 2u);
    // Without flattening, old would be an optional of an optional. Flattened, an empty old covers
    // both cases below.
    static_assert(std::is_same_v<decltype(got[0].old), std::optional<int>>);
    EXPECT_EQ(got[0].old, std::nullopt);  // no earlier output
    EXPECT_EQ(got[1].old, std::nullopt);  // the earlier output was itself absent
    EXPECT_EQ(got[1].newValue, std::optional<int>(5));
}

}  // namespace WithPreviousTests
