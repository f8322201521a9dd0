#include "platform/combine/CurrentValueSubject.hpp"
#include "platform/combine/Values.hpp"
#include "platform/concurrency/MainActor.hpp"

#include <gtest/gtest.h>

namespace ValuesTests {
using namespace Combine;
using namespace Concurrency;
using namespace std::chrono_literals;

TEST(Values, ACurrentValueSubjectsValuesStartWithTheCurrentValue) {
    CurrentValueSubject<int> subject(1);
    auto handle = spawnOnMainActor([subject]() -> Task<std::vector<int>> {
        auto stream = values(subject.eraseToAnyPublisher());
        std::vector<int> got;
        while (auto v = co_await stream.next()) got.push_back(*v);
        co_return got;
    });
    ASSERT_TRUE(MainActor::runUntil([&] { return subject.subscriberCount() == 1; }));
    subject.send(2);
    subject.sendFinished();
    ASSERT_TRUE(runUntilFinished(handle));
    EXPECT_EQ(*handle.result(), (std::vector<int>{1, 2}));
}

TEST(Values, CancellingTheConsumerEndsTheSubscription) {
    CurrentValueSubject<int> subject(1);
    auto handle = spawnOnMainActor([subject]() -> Task<int> {
        auto stream = values(subject.eraseToAnyPublisher());
        int count = 0;
        while (co_await stream.next()) ++count;
        co_return count;
    });
    ASSERT_TRUE(MainActor::runUntil([&] { return subject.subscriberCount() == 1; }));
    MainActor::drain();
    handle.cancel();
    ASSERT_TRUE(runUntilFinished(handle));
    EXPECT_EQ(*handle.result(), 1);
    EXPECT_EQ(subject.subscriberCount(), 0u);
}

}  // namespace ValuesTests
