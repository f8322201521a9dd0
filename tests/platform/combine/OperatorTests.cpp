#include "platform/combine/CurrentValueSubject.hpp"
#include "platform/combine/PassthroughSubject.hpp"
#include "platform/concurrency/MainActor.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace OperatorTests {
using namespace Combine;
using namespace std::chrono_literals;

TEST(Operators, MapFilterCompactMap) {
    PassthroughSubject<int> subject;
    std::vector<std::string> got;
    auto c = subject.filter([](int v) { return v % 2 == 0; })
                 .map([](int v) { return std::to_string(v); })
                 .compactMap([](const std::string& s) -> std::optional<std::string> {
                     if (s == "4") return std::nullopt;
                     return s + "!";
                 })
                 .sink([&](const std::string& s) { got.push_back(s); });
    for (int i = 1; i <= 6; ++i) subject.send(i);
    EXPECT_EQ(got, (std::vector<std::string>{"2!", "6!"}));
}

TEST(Operators, MapClosureIsSharedByAllSubscribers) {
    PassthroughSubject<int> subject;
    auto counter = std::make_shared<int>(0);
    auto mapped = subject.map([counter](int v) { return v + (*counter)++; });
    std::vector<int> a, b;
    auto ca = mapped.sink([&](int v) { a.push_back(v); });
    auto cb = mapped.sink([&](int v) { b.push_back(v); });
    subject.send(10);
    EXPECT_EQ(a, std::vector<int>{10});
    EXPECT_EQ(b, std::vector<int>{11});
}

TEST(Operators, RemoveDuplicatesAndDropFirst) {
    CurrentValueSubject<int> subject(1);
    std::vector<int> got;
    auto c = subject.dropFirst().removeDuplicates().sink([&](int v) { got.push_back(v); });
    for (int v : {1, 1, 2, 2, 3, 1}) subject.send(v);
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3, 1}));

    std::vector<int> byParity;
    auto c2 = subject.removeDuplicates([](int a, int b) { return a % 2 == b % 2; }).sink([&](int v) {
        byParity.push_back(v);
    });
    for (int v : {3, 5, 2, 4, 7}) subject.send(v);
    EXPECT_EQ(byParity, (std::vector<int>{1, 2, 7}));
}

TEST(Operators, PrefixFinishesAndCancelsUpstream) {
    CurrentValueSubject<int> subject(0);
    std::vector<int> got;
    int finished = 0;
    auto c = subject.prefix(2).sink([&](const Completion<Never>&) { ++finished; }, [&](int v) { got.push_back(v); });
    subject.send(1);
    subject.send(2);
    EXPECT_EQ(got, (std::vector<int>{0, 1}));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(subject.subscriberCount(), 0u);

    int firstValue = -1;
    auto c2 = subject.first().sink([&](int v) { firstValue = v; });
    EXPECT_EQ(firstValue, 2);
    EXPECT_EQ(subject.subscriberCount(), 0u);  // cancelled inside the subscription itself
}

TEST(Operators, ReceiveOnTheMainActorDeliversLaterInOrderAndStopsOnCancel) {
    PassthroughSubject<int> subject;
    std::vector<int> got;
    bool onMain = true;
    auto c = subject.receiveOn(Concurrency::MainActor::executor()).sink([&](int v) {
        onMain = onMain && Concurrency::MainActor::isCurrent();
        got.push_back(v);
    });
    std::thread([&] {
        for (int i = 0; i < 5; ++i) subject.send(i);
    }).join();
    EXPECT_TRUE(got.empty());
    ASSERT_TRUE(Concurrency::MainActor::runUntil([&] { return got.size() == 5; }));
    EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(onMain);

    subject.send(5);  // queued
    c.cancel();
    Concurrency::MainActor::drain();
    EXPECT_EQ(got.size(), 5u);
}

TEST(Operators, FlatMapMergesEveryInnerPublisher) {
    PassthroughSubject<int> outer;
    PassthroughSubject<std::string> a, b;
    std::vector<std::string> got;
    bool finished = false;
    auto c = outer.flatMap([&](int i) -> Publisher<std::string> { return i == 0 ? a : b; })
                 .sink([&](const Completion<Never>&) { finished = true; }, [&](const std::string& s) { got.push_back(s); });
    outer.send(0);
    a.send("a1");
    outer.send(1);
    a.send("a2");  // earlier inner publishers stay subscribed
    b.send("b1");
    EXPECT_EQ(got, (std::vector<std::string>{"a1", "a2", "b1"}));
    outer.sendFinished();
    a.sendFinished();
    EXPECT_FALSE(finished);
    b.sendFinished();
    EXPECT_TRUE(finished);
}

TEST(Operators, FlatMapWithInnerPublishersThatFinishAtOnce) {
    PassthroughSubject<int> outer;
    std::vector<int> got;
    bool finished = false;
    auto c = outer.flatMap([](int i) { return Just(i * 10); })
                 .sink([&](const Completion<Never>&) { finished = true; }, [&](int v) { got.push_back(v); });
    outer.send(1);
    outer.send(2);
    outer.sendFinished();
    EXPECT_EQ(got, (std::vector<int>{10, 20}));
    EXPECT_TRUE(finished);
}

TEST(Operators, SwitchToLatestFollowsOnlyTheNewestInner) {
    PassthroughSubject<Publisher<std::optional<int>>> source;
    CurrentValueSubject<std::optional<int>> first(1), second(2);
    std::vector<std::optional<int>> got;
    auto c = source.switchToLatest().sink([&](const std::optional<int>& v) { got.push_back(v); });
    source.send(first);
    first.send(3);
    source.send(second);
    first.send(4);  // no longer followed
    second.send(5);
    source.send(Empty<std::optional<int>>());
    second.send(6);
    EXPECT_EQ(got, (std::vector<std::optional<int>>{1, 3, 2, 5}));
    EXPECT_EQ(first.subscriberCount(), 0u);
    EXPECT_EQ(second.subscriberCount(), 0u);
}

TEST(Operators, CombineLatestWaitsForBothThenPairsTheLatest) {
    PassthroughSubject<int> a;
    CurrentValueSubject<std::string> b("x");
    std::vector<std::pair<int, std::string>> got;
    auto c = a.combineLatest(b).sink([&](const std::pair<int, std::string>& p) { got.push_back(p); });
    EXPECT_TRUE(got.empty());
    a.send(1);
    b.send("y");
    a.send(2);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], std::make_pair(1, std::string("x")));
    EXPECT_EQ(got[1], std::make_pair(1, std::string("y")));
    EXPECT_EQ(got[2], std::make_pair(2, std::string("y")));

    CurrentValueSubject<bool> x(false), y(true), z(false);
    std::vector<bool> ors;
    auto c3 = combineLatest(x.eraseToAnyPublisher(), y.eraseToAnyPublisher(), z.eraseToAnyPublisher())
                  .map([](const std::tuple<bool, bool, bool>& t) { return std::get<0>(t) && std::get<1>(t) && !std::get<2>(t); })
                  .sink([&](bool v) { ors.push_back(v); });
    x.send(true);
    EXPECT_EQ(ors, (std::vector<bool>{false, true}));
}

TEST(Operators, CancellingAChainEndsTheUpstreamSubscription) {
    PassthroughSubject<int> subject;
    int count = 0;
    auto c = subject.map([](int v) { return v; }).filter([](int) { return true; }).sink([&](int) { ++count; });
    EXPECT_EQ(subject.subscriberCount(), 1u);
    c.cancel();
    EXPECT_EQ(subject.subscriberCount(), 0u);
    subject.send(1);
    EXPECT_EQ(count, 0);
}

TEST(Operators, JustEmptyAndFail) {
    std::vector<int> got;
    bool finished = false;
    auto c = Just(3).sink([&](const Completion<Never>& done) { finished = done.isFinished(); }, [&](int v) { got.push_back(v); });
    EXPECT_EQ(got, std::vector<int>{3});
    EXPECT_TRUE(finished);
    int failedWith = 0;
    auto c2 = Fail<int, int>(9).sink([&](const Completion<int>& done) { failedWith = *done.error; }, [](int) {});
    EXPECT_EQ(failedWith, 9);
}

}  // namespace OperatorTests
