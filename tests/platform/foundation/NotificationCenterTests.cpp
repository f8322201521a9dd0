/*
 * Checks who receives a posted notification, in which order and on which thread, and what happens
 * when observers come or go. Each test has its own center, so none hears another's posts. A
 * registration made with observe lasts as long as the returned Observation, which is why the tests
 * keep it in a variable. One made with addObserver gives a token and ends by an explicit removal.
 */
#include "platform/foundation/NotificationCenter.hpp"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace NotificationCenterTests {

using Foundation::Notification;
using Foundation::NotificationCenter;

namespace {
const Notification::Name ping{"ping"};
const Notification::Name pong{"pong"};
}  // namespace

TEST(NotificationCenter, DeliversByNameAndSenderInOrderOfRegistration) {
    NotificationCenter center;
    // Only the addresses of these two serve, as sender identities; their values do not matter.
    int sender = 0;
    int other = 0;
    std::vector<std::string> calls;
    auto a = center.observe(ping, nullptr, [&](const Notification&) { calls.push_back("any sender"); });
    auto b = center.observe(ping, &sender, [&](const Notification&) { calls.push_back("this sender"); });
    auto c = center.observe(std::nullopt, nullptr, [&](const Notification& n) { calls.push_back("all:" + n.name.rawValue); });
    center.post(ping, &sender);
    center.post(ping, &other);
    center.post(pong);
    // The first post matches all three observers. The second comes from another sender and skips
    // the middle one, and pong reaches just the observer without a name.
    EXPECT_EQ(calls, (std::vector<std::string>{"any sender", "this sender", "all:ping", "any sender", "all:ping", "all:pong"}));
}

TEST(NotificationCenter, PassesUserInfoAndDeliversOnThePostingThread) {
    NotificationCenter center;
    std::thread::id deliveredOn;
    int value = 0;
    auto observation = center.observe(ping, nullptr, [&](const Notification& n) {
        deliveredOn = std::this_thread::get_id();
        // The cast must name the stored type exactly, or it throws.
        value = std::any_cast<int>(n.userInfo.at("value"));
    });
    std::thread poster([&] { center.post(Notification{ping, nullptr, {{"value", std::any(42)}}}); });
    // The id is read before the join, because a joined thread object reports the id of no thread.
    const auto posterId = poster.get_id();
    poster.join();
    EXPECT_EQ(deliveredOn, posterId);
    EXPECT_EQ(value, 42);
}

TEST(NotificationCenter, RemovedObserversAreNotCalledEvenMidDelivery) {
    NotificationCenter center;
    int first = 0;
    int second = 0;
    // Declared ahead of the first observer so that its callback can refer to it, but filled
    // afterwards, because registration order decides who is called first.
    NotificationCenter::Observation secondObservation;
    auto firstObservation = center.observe(ping, nullptr, [&](const Notification&) {
        ++first;
        secondObservation.cancel();  // removes the next observer while this post is delivered
    });
    secondObservation = center.observe(ping, nullptr, [&](const Notification&) { ++second; });
    center.post(ping);
    center.post(ping);
    // The second post cancels the same observation again, with nothing left to remove.
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 0);

    const auto token = center.addObserver(pong, nullptr, [&](const Notification&) { ++second; });
    center.post(pong);
    center.removeObserver(token);
    center.removeObserver(token);  // a second removal is harmless
    center.post(pong);
    // Only the post before the removal was counted.
    EXPECT_EQ(second, 1);
    {
        // The observation ends with this block, so the next post finds no observer for it.
        auto scoped = center.observe(pong, nullptr, [&](const Notification&) { ++second; });
    }
    center.post(pong);
    EXPECT_EQ(second, 1);
}

TEST(NotificationCenter, ObserversMayPostAndRegisterFromInsideDelivery) {
    NotificationCenter center;
    std::vector<std::string> calls;
    std::vector<NotificationCenter::Observation> added;
    auto a = center.observe(ping, nullptr, [&](const Notification&) {
        calls.push_back("ping");
        // The result is stored because a dropped Observation would end the registration at once,
        // and the missing "late" call would then prove nothing.
        added.push_back(center.observe(ping, nullptr, [&](const Notification&) { calls.push_back("late"); }));
        // Posting from inside a callback delivers before it returns, so a lock held during
        // delivery must not block it.
        center.post(pong);
    });
    auto b = center.observe(pong, nullptr, [&](const Notification&) { calls.push_back("pong"); });
    center.post(ping);  // the observer added now first hears the next post
    EXPECT_EQ(calls, (std::vector<std::string>{"ping", "pong"}));
}

}  // namespace NotificationCenterTests
