/*
 * Steps display links by hand: CADisplayLink::step takes seconds, runs the screen frames that fit,
 * and the callbacks count or record them. The active links and the main screen's rate are shared
 * by the whole process, so the fixture clears the links before each test, and both after it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/uikit/CADisplayLink.hpp"
#include "platform/uikit/UIScreen.hpp"

namespace DisplayLinkTests {
using namespace UIKit;

namespace {
class DisplayLinkTest : public ::testing::Test {
protected:
    void SetUp() override { CADisplayLink::reset(); }
    void TearDown() override {
        CADisplayLink::reset();
        UIScreen::main().reset();
    }
};
}  // namespace

TEST_F(DisplayLinkTest, TicksAtTheScreensRateOrItsOwnLowerRate) {
    struct Case {
        int screen;
        int preferred;
        int expected;
    };
    // A preference of 0 takes the screen's rate, a lower one thins the ticks, and one above the
    // screen is capped: 120 on a 60 screen gives 60.
    for (const Case c : {Case{120, 0, 120}, Case{120, 60, 60}, Case{120, 30, 30}, Case{60, 0, 60}, Case{60, 120, 60}}) {
        CADisplayLink::reset();
        UIScreen::main().setMaximumFramesPerSecond(c.screen);
        int ticks = 0;
        auto link = CADisplayLink::make([&](CADisplayLink&) { ++ticks; });
        link->preferredFramesPerSecond = c.preferred;
        link->addToMainRunLoop();
        // The result counts screen frames, not callbacks: at 120 with a preference of 30 it is 120
        // while ticks reaches 30.
        EXPECT_EQ(CADisplayLink::step(1.0), c.screen);
        EXPECT_EQ(ticks, c.expected) << c.screen << " " << c.preferred;
        // The callback refers to this pass's ticks, and the run loop would keep the link alive
        // beyond it.
        link->invalidate();
    }
}

TEST_F(DisplayLinkTest, TimestampsDescribeTheFrame) {
    std::vector<double> stamps;
    double duration = 0, target = 0;
    auto link = CADisplayLink::make([&](CADisplayLink& l) {
        stamps.push_back(l.timestamp());
        duration = l.duration();
        target = l.targetTimestamp();
    });
    link->addToMainRunLoop();
    CADisplayLink::step(3.0 / 120);
    ASSERT_EQ(stamps.size(), 3u);
    EXPECT_NEAR(stamps[2] - stamps[1], 1.0 / 120, 1e-9);
    EXPECT_NEAR(duration, 1.0 / 120, 1e-9);
    EXPECT_NEAR(target, stamps[2] + 1.0 / 120, 1e-9);
}

TEST_F(DisplayLinkTest, PauseInvalidateAndOwnership) {
    int ticks = 0;
    std::weak_ptr<CADisplayLink> weak;
    {
        auto link = CADisplayLink::make([&](CADisplayLink& l) {
            if (++ticks == 3) l.invalidate();
        });
        weak = link;
        link->addToMainRunLoop();
    }
    // The run loop keeps an added link alive until it is invalidated, even from its own callback.
    EXPECT_FALSE(weak.expired());
    // 0.1 seconds is 12 frames at 120; the link ends itself on the third and the other nine must
    // not reach it.
    CADisplayLink::step(0.1);
    EXPECT_EQ(ticks, 3);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(CADisplayLink::activeCount(), 0u);

    int paused = 0;
    auto link = CADisplayLink::make([&](CADisplayLink&) { ++paused; });
    link->addToMainRunLoop();
    link->isPaused = true;
    CADisplayLink::step(0.1);
    EXPECT_EQ(paused, 0);
    link->isPaused = false;
    // Frames missed while paused are not made up: two frames give two ticks.
    CADisplayLink::step(2.0 / 120);
    EXPECT_EQ(paused, 2);

    // Not added: never fires.
    int idle = 0;
    auto lonely = CADisplayLink::make([&](CADisplayLink&) { ++idle; });
    CADisplayLink::step(0.1);
    EXPECT_EQ(idle, 0);
}

TEST_F(DisplayLinkTest, LinksAddedWhileFiringStartNextFrame) {
    int inner = 0;
    std::shared_ptr<CADisplayLink> second;
    auto first = CADisplayLink::make([&](CADisplayLink& l) {
        if (second) return;
        second = CADisplayLink::make([&](CADisplayLink&) { ++inner; });
        second->addToMainRunLoop();
        // Ending the first link inside its own callback changes the set of links while a frame is
        // being delivered.
        l.invalidate();
    });
    first->addToMainRunLoop();
    CADisplayLink::step(1.0 / 120);
    EXPECT_EQ(inner, 0);
    CADisplayLink::step(1.0 / 120);
    EXPECT_EQ(inner, 1);
}

}  // namespace DisplayLinkTests
