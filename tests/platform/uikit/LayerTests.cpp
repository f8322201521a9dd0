/*
 * Steps a simulated clock by hand and compares what layers show with values worked out in advance.
 * The fixture stops UIAnimationClock from running by itself, so time passes only through advance;
 * the animation tests add animations to a layer, move the clock and read back presentation values
 * or keys. Springs are sampled directly through their progress function, with no clock involved.
 * The last test leaves animation aside and follows bounds observations from their first delivery
 * to their end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/uikit/CABasicAnimation.hpp"
#include "platform/uikit/CALayer.hpp"
#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UIView.hpp"

namespace LayerTests {
using namespace UIKit;

namespace {

// The clock mode is global state, so TearDown restores immediate; left stepped, later tests that
// expect changes to finish at once would see them hang halfway.
class LayerAnimations : public ::testing::Test {
protected:
    void SetUp() override { UIAnimationClock::setMode(UIAnimationClock::Mode::stepped); }
    void TearDown() override { UIAnimationClock::setMode(UIAnimationClock::Mode::immediate); }

    static CABasicAnimation opacity(double from, double to, double duration) {
        CABasicAnimation a("opacity");
        a.fromValue = from;
        a.toValue = to;
        a.duration = duration;
        return a;
    }
    // Both value() and std::get throw, so a missing value or one of another kind fails the test
    // instead of passing as a number.
    static double number(const std::optional<CAAnimationValue>& v) { return std::get<double>(v.value()); }
};

}  // namespace

TEST_F(LayerAnimations, RunLinearlyFromWhenTheyAreAddedAndRepeat) {
    UIAnimationClock::advance(10);  // the clock is well past zero when the animation starts
    const double start = UIAnimationClock::now();
    auto layer = CALayer::make();
    auto sweep = opacity(0, 1, 2);
    sweep.repeatCount = CABasicAnimation::infinity;
    sweep.isRemovedOnCompletion = false;
    layer->addAnimation(sweep, "fade");
    // The layer stamps the begin time when the animation is added; the caller never sets it.
    EXPECT_DOUBLE_EQ(layer->animationForKey("fade")->beginTime, start);
    EXPECT_DOUBLE_EQ(number(layer->presentationValue("opacity")), 0);
    UIAnimationClock::advance(0.5);
    EXPECT_DOUBLE_EQ(number(layer->presentationValue("opacity")), 0.25);
    UIAnimationClock::advance(2);  // one cycle later, the same place
    // 2.5 s after the start is 0.5 s into the second 2 s cycle, so again 0.5 / 2 = 0.25.
    EXPECT_DOUBLE_EQ(number(layer->presentationValue("opacity")), 0.25);
    EXPECT_FALSE(layer->presentationValue("position")) << "no animation of that key path";
    EXPECT_EQ(layer->animationKeys(), std::vector<std::string>{"fade"});
    layer->removeAnimationForKey("fade");
    EXPECT_FALSE(layer->presentationValue("opacity"));
}

// Paced animations: an eased one lags a linear one early and leads it late; springs of every damping
// start at rest at their start value and are at their end by their settling time, and only a light
// damping overshoots on the way.
TEST_F(LayerAnimations, EasedAndSpringAnimationsKeepTheirPace) {
    auto layer = CALayer::make();
    auto eased = opacity(0, 1, 1);
    eased.timingFunction = CAMediaTimingFunction::easeInEaseOut();
    layer->addAnimation(eased, "eased");
    UIAnimationClock::advance(0.25);
    // The curve is symmetric about its midpoint, so the values at a quarter and at three quarters
    // of the time, 0.13 and 0.87, add up to 1.
    EXPECT_NEAR(number(layer->presentationValue("opacity")), 0.13, 0.01);
    UIAnimationClock::advance(0.25);
    EXPECT_NEAR(number(layer->presentationValue("opacity")), 0.5, 1e-6);
    UIAnimationClock::advance(0.25);
    EXPECT_NEAR(number(layer->presentationValue("opacity")), 0.87, 0.01);

    struct Case {
        double damping;
        bool overshoots;
    };
    // Critical damping is 2 * sqrt(stiffness * mass) = 2 * sqrt(100) = 20, so the cases lie below,
    // exactly at and well above it. Only the first swings past the end, to about 1.53.
    for (const auto& c : {Case{4, true}, Case{20, false}, Case{95, false}}) {
        SCOPED_TRACE(c.damping);
        const CASpring spring{.mass = 1, .stiffness = 100, .damping = c.damping, .initialVelocity = 0};
        const double settle = spring.settlingDuration();
        ASSERT_TRUE(std::isfinite(settle));
        EXPECT_NEAR(spring.progress(0), 0, 1e-9);
        // From rest the spring covers about 100 * t * t / 2, which makes this slope about 0.005; a
        // start with real speed would exceed 0.05.
        EXPECT_NEAR((spring.progress(1e-4) - spring.progress(0)) / 1e-4, 0, 0.05) << "it leaves at rest";
        EXPECT_NEAR(spring.progress(settle), 1, 2e-3);
        double highest = 0;
        for (double t = 0; t < settle; t += settle / 500) highest = std::max(highest, spring.progress(t));
        EXPECT_EQ(highest > 1.01, c.overshoots);
    }
}

TEST_F(LayerAnimations, FiniteOnesEndOnTheClockAndLeaveWhenAskedTo) {
    auto layer = CALayer::make();
    layer->addAnimation(opacity(0, 1, 1), "leaves");
    auto stays = opacity(1, 0, 1);
    stays.repeatCount = 2;
    stays.isRemovedOnCompletion = false;
    // Both animations drive opacity under different keys, so they sit on the layer side by side
    // and each ends on its own schedule.
    layer->addAnimation(stays, "stays");
    UIAnimationClock::advance(1.5);
    EXPECT_EQ(layer->animationKeys(), std::vector<std::string>{"stays"});
    EXPECT_DOUBLE_EQ(number(layer->presentationValue("opacity")), 0.5) << "second cycle of the repeat";
    UIAnimationClock::advance(1);
    // At 2.5 s both cycles are over. Staying listed and supplying a value are separate: the key
    // remains, the presentation value does not.
    EXPECT_TRUE(layer->animationForKey("stays"));
    EXPECT_FALSE(layer->presentationValue("opacity")) << "after its end the model value shows";

    // Headless, a finite animation is over as soon as it is added.
    UIAnimationClock::setMode(UIAnimationClock::Mode::immediate);
    layer->addAnimation(opacity(0, 1, 1), "instant");
    EXPECT_FALSE(layer->animationForKey("instant"));
}

TEST_F(LayerAnimations, GradientLocationsShowTheAnimatedListOnlyWhenItFits) {
    auto gradient = CAGradientLayer::make();
    gradient->colors = {{1, 1, 1, 1}, {1, 1, 1, 0.5}, {1, 1, 1, 1}};
    // Without explicit locations, three colours are spread evenly from 0 to 1.
    EXPECT_EQ(gradient->presentationLocations(), (std::vector<double>{0, 0.5, 1}));
    CABasicAnimation move("locations");
    move.fromValue = std::vector<double>{-1, -0.5, 0};
    move.toValue = std::vector<double>{1, 1.5, 2};
    move.duration = 1;
    gradient->addAnimation(move, "move");
    UIAnimationClock::advance(0.25);
    const auto shown = gradient->presentationLocations();
    ASSERT_EQ(shown.size(), 3u);
    // A quarter of the way, each entry has moved by 0.25 * 2 = 0.5: -1 becomes -0.5 and 0 becomes
    // 0.5.
    EXPECT_DOUBLE_EQ(shown[0], -0.5);
    EXPECT_DOUBLE_EQ(shown[2], 0.5);

    // A list of another length than the colours, or values of two kinds, show nothing.
    move.fromValue = std::vector<double>{0, 1};
    move.toValue = std::vector<double>{0, 1};
    gradient->addAnimation(move, "move");
    EXPECT_EQ(gradient->presentationLocations(), (std::vector<double>{0, 0.5, 1}));
    move.fromValue = 0.0;
    EXPECT_FALSE(move.valueAt(move.beginTime + 0.1));
}

TEST(BoundsObservation, DeliversNowAndOnEveryChangeUntilItEnds) {
    auto view = UIView::make({10, 10, 100, 50});
    std::vector<CGRect> seen;
    auto observation = view->observeBounds([&](const CGRect& b) { seen.push_back(b); });
    view->setFrame({40, 40, 100, 50});  // a move alone
    view->setFrame({0, 0, 120, 60});
    view->setBounds({5, 0, 120, 60});
    // Bounds start at the origin whatever the frame's position, so the first delivery is {0, 0,
    // 100, 50} and the pure move adds no entry.
    EXPECT_EQ(seen, (std::vector<CGRect>{{0, 0, 100, 50}, {0, 0, 120, 60}, {5, 0, 120, 60}}));
    observation.invalidate();
    view->setFrame({0, 0, 10, 10});
    EXPECT_EQ(seen.size(), 3u);

    // A handler may end its own observation while it runs; an observation may outlive its view.
    std::optional<NSKeyValueObservation> once;
    int calls = 0;
    once = view->observeBounds([&](const CGRect&) {
        // The first call comes from inside observeBounds, before once is assigned, so only the
        // second call has an observation to end.
        if (++calls == 2) once.reset();
    });
    view->setFrame({0, 0, 20, 20});
    view->setFrame({0, 0, 30, 30});
    EXPECT_EQ(calls, 2);
    auto outliving = view->observeBounds([](const CGRect&) {});
    view.reset();
    outliving.invalidate();
}

}  // namespace LayerTests
