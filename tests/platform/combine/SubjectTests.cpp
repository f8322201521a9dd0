#include "platform/combine/CurrentValueSubject.hpp"
#include "platform/combine/PassthroughSubject.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace SubjectTests {
using namespace Combine;

namespace {
struct TestError {
    int code;
    friend bool operator==(const TestError&, const TestError&) = default;
};
}  // namespace

TEST(PassthroughSubject, DeliversSynchronouslyOnTheSendingThreadInOrder) {
    PassthroughSubject<int> subject;
    std::vector<int> got;
    std::thread::id deliveredOn;
    auto c = subject.sink([&](int v) {
        got.push_back(v);
        deliveredOn = std::this_thread::get_id();
    });
    std::thread([&] {
        subject.send(1);
        EXPECT_EQ(got, std::vector<int>{1});  // delivered before send returned
        EXPECT_EQ(deliveredOn, std::this_thread::get_id());
    }).join();
    subject.send(2);
    EXPECT_EQ(got, (std::vector<int>{1, 2}));
}

TEST(PassthroughSubject, NewSubscriberGetsOnlyLaterValues) {
    PassthroughSubject<int> subject;
    subject.send(1);
    std::vector<int> got;
    auto c = subject.sink([&](int v) { got.push_back(v); });
    subject.send(2);
    EXPECT_EQ(got, std::vector<int>{2});
}

TEST(PassthroughSubject, CompletesOnceAndIgnoresLaterSends) {
    PassthroughSubject<int, TestError> subject;
    std::vector<int> values;
    std::vector<Completion<TestError>> completions;
    auto c = subject.sink([&](const Completion<TestError>& done) { completions.push_back(done); },
                          [&](int v) { values.push_back(v); });
    subject.send(1);
    subject.sendFailure(TestError{7});
    subject.sendFinished();
    subject.send(2);
    EXPECT_EQ(values, std::vector<int>{1});
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0], Completion<TestError>::failure(TestError{7}));

    std::vector<Completion<TestError>> late;
    auto c2 = subject.sink([&](const Completion<TestError>& done) { late.push_back(done); }, [](int) {});
    EXPECT_EQ(late.size(), 1u);  // a subscriber after the end gets the completion at once
}

TEST(PassthroughSubject, CancellingStopsDeliveryAndDestroyingCancels) {
    PassthroughSubject<int> subject;
    int count = 0;
    auto c = subject.sink([&](int) { ++count; });
    {
        auto scoped = subject.sink([&](int) { count += 100; });
        subject.send(1);
    }
    EXPECT_EQ(count, 101);
    c.cancel();
    subject.send(2);
    EXPECT_EQ(count, 101);
    EXPECT_EQ(subject.subscriberCount(), 0u);
}

TEST(PassthroughSubject, ASubscriberCancelledByAnEarlierOneDuringASendGetsNothing) {
    PassthroughSubject<int> subject;
    AnyCancellable second;
    int secondCount = 0;
    auto first = subject.sink([&](int) { second.cancel(); });
    second = subject.sink([&](int) { ++secondCount; });
    subject.send(1);
    EXPECT_EQ(secondCount, 0);
}

TEST(PassthroughSubject, ASinkMayCancelItselfInsideItsCallback) {
    PassthroughSubject<int> subject;
    int count = 0;
    AnyCancellable self;
    self = subject.sink([&](int) {
        ++count;
        self = AnyCancellable();  // destroys its own subscription while running
    });
    subject.send(1);
    subject.send(2);
    EXPECT_EQ(count, 1);
}

TEST(PassthroughSubject, VoidOutput) {
    PassthroughSubject<Void> subject;
    int count = 0;
    auto c = subject.sink([&](Void) { ++count; });
    subject.send();
    subject.send();
    EXPECT_EQ(count, 2);
}

TEST(PassthroughSubject, CopiesAreTheSameSubject) {
    PassthroughSubject<int> subject;
    auto copy = subject;
    int got = 0;
    auto c = copy.sink([&](int v) { got = v; });
    subject.send(5);
    EXPECT_EQ(got, 5);
    EXPECT_TRUE(subject == copy);
    EXPECT_FALSE(subject == PassthroughSubject<int>());
}

TEST(CurrentValueSubject, NewSubscriberGetsTheCurrentValueAtOnceThenLaterOnes) {
    CurrentValueSubject<std::string> subject("a");
    subject.send("b");
    subject.send("c");
    std::vector<std::string> got;
    auto c = subject.sink([&](const std::string& v) { got.push_back(v); });
    EXPECT_EQ(got, std::vector<std::string>{"c"});
    subject.send("d");
    EXPECT_EQ(got, (std::vector<std::string>{"c", "d"}));
    EXPECT_EQ(subject.value(), "d");
}

TEST(CurrentValueSubject, AnEqualValueStillNotifies) {
    CurrentValueSubject<int> subject(1);
    int count = 0;
    auto c = subject.sink([&](int) { ++count; });
    subject.setValue(1);
    subject.send(1);
    EXPECT_EQ(count, 3);
}

TEST(CurrentValueSubject, AfterCompletionANewSubscriberGetsOnlyTheCompletion) {
    CurrentValueSubject<int> subject(1);
    subject.sendFinished();
    subject.send(2);
    EXPECT_EQ(subject.value(), 1);
    int values = 0;
    int completions = 0;
    auto c = subject.sink([&](const Completion<Never>& done) { completions += done.isFinished(); },
                          [&](int) { ++values; });
    EXPECT_EQ(values, 0);
    EXPECT_EQ(completions, 1);
}

TEST(CurrentValueSubject, SendsFromASinkAreDeliveredInline) {
    CurrentValueSubject<int> subject(0);
    std::vector<int> got;
    auto c = subject.sink([&](int v) {
        got.push_back(v);
        if (v == 1) subject.send(2);
    });
    subject.send(1);
    EXPECT_EQ(got, (std::vector<int>{0, 1, 2}));
}

TEST(CurrentValueSubject, ConcurrentSendsAreAllDelivered) {
    CurrentValueSubject<int> subject(0);
    std::atomic<int> count{0};
    auto c = subject.sink([&](int) { ++count; });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) subject.send(i);
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(count.load(), 4001);
}

}  // namespace SubjectTests
