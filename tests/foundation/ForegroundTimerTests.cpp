/*
 * Drives a ForegroundTimer with a hand-moved clock, so elapsed time is exact and no test sleeps.
 * App supplies both the readings and the lifecycle notifications, and the timer sees them through
 * the Environment it is given. App is declared before the timer in each test because the
 * environment's closures point into it and must not outlive it.
 */
#include "platform/combine/PassthroughSubject.hpp"
#include "src/foundation/ForegroundTimer.hpp"

#include <gtest/gtest.h>

namespace ForegroundTimerTests {

namespace {
// A fake clock and application: the test moves time and sends the lifecycle notifications.
struct App {
    double now = 100;
    bool active = true;
    Combine::PassthroughSubject<Combine::Void> willEnterForeground;
    Combine::PassthroughSubject<Combine::Void> didEnterBackground;

    ForegroundTimer::Environment environment() {
        return {willEnterForeground, didEnterBackground, [this] { return active; }, [this] { return now; }};
    }
    void background() {
        active = false;
        didEnterBackground.send();
    }
    // The notification goes out while active is still false, so a timer that resumed only when the
    // flag reads true at that moment would lose the stretch that follows.
    void foreground() {
        willEnterForeground.send();
        active = true;
    }
};
}  // namespace

TEST(ForegroundTimer, CountsOnlyForegroundStretches) {
    App app;
    ForegroundTimer timer(app.environment());
    timer.start();
    app.now += 2;
    app.background();
    app.now += 10;
    app.foreground();
    app.now += 3;
    const auto total = timer.stop();
    ASSERT_TRUE(total.has_value());
    // 2 seconds before the background and 3 after it; the 10 in between are left out.
    EXPECT_DOUBLE_EQ(*total, 5);
}

TEST(ForegroundTimer, StoppedInTheBackgroundGivesTheCompletedStretches) {
    App app;
    ForegroundTimer timer(app.environment());
    timer.start();
    app.now += 2;
    app.background();
    app.now += 7;
    EXPECT_DOUBLE_EQ(*timer.stop(), 2);
}

TEST(ForegroundTimer, ASecondStopAndAStopWithoutStartGiveNothing) {
    App app;
    ForegroundTimer timer(app.environment());
    EXPECT_FALSE(timer.stop().has_value());
    timer.start();
    app.now += 1;
    EXPECT_DOUBLE_EQ(*timer.stop(), 1);
    EXPECT_FALSE(timer.stop().has_value());
    EXPECT_EQ(app.didEnterBackground.subscriberCount(), 0u);  // stop ends both subscriptions
}

TEST(ForegroundTimer, RestartCountsFromZero) {
    App app;
    ForegroundTimer timer(app.environment());
    timer.start();
    app.now += 4;
    app.background();
    app.foreground();
    // Starting again without a stop drops the 4 seconds already gathered.
    timer.start();
    app.now += 1;
    EXPECT_DOUBLE_EQ(*timer.stop(), 1);
}

TEST(ForegroundTimer, UsesTheInstalledEnvironmentByDefault) {
    App app;
    ForegroundTimer::environmentProvider() = [&] { return app.environment(); };
    ForegroundTimer timer;
    timer.start();
    app.now += 2.5;
    EXPECT_DOUBLE_EQ(*timer.stop(), 2.5);
    // The provider refers to the local app, so it is cleared before app goes out of scope.
    ForegroundTimer::environmentProvider() = nullptr;
}

}  // namespace ForegroundTimerTests
