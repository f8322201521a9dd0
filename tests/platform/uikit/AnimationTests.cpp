/*
 * Checks when animation blocks take effect and when their completions run, under both clock modes.
 * In immediate mode an animation is over before the call returns; in stepped mode time passes
 * through advance, so a test decides how far an animation has got. The fixture switches to stepped
 * mode and back, since the mode is shared by all tests. The last test covers the record of haptic
 * impacts.
 */
#include <gtest/gtest.h>

#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UIImpactFeedbackGenerator.hpp"
#include "platform/uikit/UIView.hpp"
#include "platform/uikit/UIViewPropertyAnimator.hpp"

namespace AnimationTests {
using namespace UIKit;

namespace {
class SteppedClock : public ::testing::Test {
protected:
    void SetUp() override { UIAnimationClock::setMode(UIAnimationClock::Mode::stepped); }
    void TearDown() override { UIAnimationClock::setMode(UIAnimationClock::Mode::immediate); }
};
}  // namespace

TEST(Animation, HeadlessAnimationsEndAtOnceAndAlwaysComplete) {
    auto v = UIView::make();
    int completions = 0;
    bool finishedFlag = false;
    UIView::animate(0.24, 0, UIViewAnimationOptions::curveEaseOut, [&] {
        EXPECT_TRUE(UIView::isInAnimationBlock());
        v->setAlpha(0);
    }, [&](bool finished) { ++completions; finishedFlag = finished; });
    EXPECT_EQ(v->alpha(), 0);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(finishedFlag);
    UIView::performWithoutAnimation([&] { EXPECT_FALSE(UIView::isInAnimationBlock()); });
}

TEST_F(SteppedClock, CompletionsWaitForTheClockInOrder) {
    std::vector<int> order;
    UIView::animate(0.5, [] {}, [&](bool) { order.push_back(2); });
    UIView::animate(0.2, 0.1, UIViewAnimationOptions::none, [] {}, [&](bool) { order.push_back(1); });
    EXPECT_EQ(UIAnimationClock::pendingCount(), 2u);
    // The second animation ends at 0.1 + 0.2 = 0.3 and the first at 0.5. At 0.29 neither is due;
    // the next step reaches 0.59, where both are, and they complete by end time, not by order of
    // creation.
    UIAnimationClock::advance(0.29);
    EXPECT_TRUE(order.empty());
    UIAnimationClock::advance(0.3);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(SteppedClock, PropertyAnimatorProgressStopAndFinish) {
    auto v = UIView::make();
    auto animator = UIViewPropertyAnimator::make(1.0, [&] { v->setAlpha(0.2); });
    std::vector<UIViewAnimatingPosition> ends;
    animator->addCompletion([&](UIViewAnimatingPosition p) { ends.push_back(p); });
    animator->startAnimation();
    // The view takes its new value at the start; what follows the clock is the progress.
    EXPECT_EQ(v->alpha(), 0.2);
    UIAnimationClock::advance(0.25);
    EXPECT_NEAR(animator->fractionComplete(), 0.25, 1e-9);
    // Stopping without finishing holds the completions back however much time passes, until
    // finishAnimation supplies the position they receive.
    animator->stopAnimation(false);
    EXPECT_EQ(animator->state(), UIViewAnimatingState::stopped);
    UIAnimationClock::advance(5);
    EXPECT_TRUE(ends.empty());
    animator->finishAnimation(UIViewAnimatingPosition::current);
    EXPECT_EQ(ends, (std::vector{UIViewAnimatingPosition::current}));

    auto second = UIViewPropertyAnimator::make(0.3);
    second->addCompletion([&](UIViewAnimatingPosition p) { ends.push_back(p); });
    second->startAnimation();
    UIAnimationClock::advance(0.31);
    EXPECT_EQ(ends.back(), UIViewAnimatingPosition::end);
}

TEST(Haptics, ImpactsAreRecorded) {
    // The record is static, so earlier impacts would spoil the count of two.
    UIImpactFeedbackGenerator::clearRecordedImpacts();
    UIImpactFeedbackGenerator light(UIImpactFeedbackStyle::light);
    light.prepare();
    EXPECT_TRUE(light.isPrepared());
    light.impactOccurred();
    UIImpactFeedbackGenerator(UIImpactFeedbackStyle::heavy).impactOccurred(3);
    const auto& r = UIImpactFeedbackGenerator::recordedImpacts();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].style, UIImpactFeedbackStyle::light);
    EXPECT_EQ(r[1].intensity, 1);  // clamped
}

}  // namespace AnimationTests
