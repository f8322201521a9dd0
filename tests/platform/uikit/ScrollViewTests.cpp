/*
 * Drives a scroll view with offsets, wheel steps and timed touches sent through a window, then
 * checks the offset and the delegate calls that result. The fixture holds a view 800 high over
 * content 4000 high, so without insets the vertical offset runs from 0 to 3200. Drags advance a
 * touch time of their own, while flings and animated offsets move with CADisplayLink::step once
 * the clock is stepped; in immediate mode they end within the call that starts them. TearDown
 * resets both the clock mode and the display links, which outlive a test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include <string>
#include <vector>

#include "platform/uikit/CADisplayLink.hpp"
#include "platform/uikit/NSLayoutConstraint.hpp"
#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UILayoutGuide.hpp"
#include "platform/uikit/UIPanGestureRecognizer.hpp"
#include "platform/uikit/UIScrollView.hpp"
#include "platform/uikit/UITouch.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace ScrollViewTests {
using namespace UIKit;

namespace {

// Keeps the phases of a scroll as text in the order they arrive, so a test can compare the whole
// sequence. Offset changes are only counted, since their number depends on the steps taken.
struct Recorder : UIScrollViewDelegate {
    std::vector<std::string> calls;
    int scrolls = 0;
    CGPoint velocity;
    std::optional<CGPoint> overrideTarget;
    void scrollViewDidScroll(UIScrollView&) override { ++scrolls; }
    void scrollViewWillBeginDragging(UIScrollView&) override { calls.push_back("willBeginDragging"); }
    // The target is passed by reference: writing to it changes where the scroll view comes to
    // rest. It stays as proposed unless a test has set overrideTarget.
    void scrollViewWillEndDragging(UIScrollView&, CGPoint v, CGPoint& target) override {
        calls.push_back("willEndDragging");
        velocity = v;
        if (overrideTarget) target = *overrideTarget;
    }
    void scrollViewDidEndDragging(UIScrollView&, bool decelerate) override {
        calls.push_back(decelerate ? "didEndDragging(decelerate)" : "didEndDragging");
    }
    void scrollViewWillBeginDecelerating(UIScrollView&) override { calls.push_back("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(UIScrollView&) override { calls.push_back("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(UIScrollView&) override { calls.push_back("didEndScrollingAnimation"); }
};

class ScrollViewTest : public ::testing::Test {
protected:
    ScrollViewTest() : window({0, 0, 400, 800}) {
        window.setHidden(false);
        scroll = UIScrollView::make({0, 0, 400, 800});
        scroll->setContentSize({400, 4000});
        // Keeps safe-area insets out of the limits, so the tests can count on 0 and 3200.
        scroll->setContentInsetAdjustmentBehavior(UIScrollViewContentInsetAdjustmentBehavior::never);
        delegate = std::make_shared<Recorder>();
        scroll->delegate = delegate;
        window.addSubview(scroll);
    }
    void TearDown() override {
        UIAnimationClock::setMode(UIAnimationClock::Mode::immediate);
        CADisplayLink::reset();
    }
    // A vertical drag of dy points in the given time, in steps of a 120th of a second.
    void drag(CGFloat dy, double seconds, bool lift = true) {
        // At least one step, so that a very short drag still sends a move. A tenth of a second
        // gives 12 steps, which for 300 points are 25 points each.
        const int steps = std::max(1, static_cast<int>(seconds * 120));
        CGPoint p{200, 400};
        window.sendTouch(1, UITouchPhase::began, p, t);
        for (int i = 1; i <= steps; ++i) {
            t += 1.0 / 120;
            // Each position is worked out from the starting point and not from the last one, so
            // rounding does not add up and the final move lands on p.y + dy.
            window.sendTouch(1, UITouchPhase::moved, {200, p.y + dy * i / steps}, t);
        }
        // The finger lifts at the time of the last move, without a rest, so the drag's speed is
        // still there for a fling. Tests that want no fling pass lift as false, add to t and send
        // the end themselves.
        if (lift) window.sendTouch(1, UITouchPhase::ended, {200, p.y + dy}, t);
    }

    UIWindow window;
    std::shared_ptr<UIScrollView> scroll;
    std::shared_ptr<Recorder> delegate;
    // Carried on from drag to drag, so that touch times in one test do not run backwards.
    double t = 1;
};

}  // namespace

TEST_F(ScrollViewTest, OffsetIsTheBoundsOriginAndMovesHitTesting) {
    auto child = UIView::make({0, 1000, 400, 50});
    scroll->addSubview(child);
    scroll->setContentOffset({0, 980});
    EXPECT_EQ(scroll->bounds().origin, (CGPoint{0, 980}));
    EXPECT_EQ(delegate->scrolls, 1);
    // Window y 30 plus the offset 980 is 1010 in the content, inside the child's 1000 to 1050. The
    // other way round, its top edge shows at 1000 - 980 = 20.
    EXPECT_EQ(window.hitTest({10, 30}, nullptr), child);
    EXPECT_EQ(child->convertPointTo({0, 0}, nullptr), (CGPoint{0, 20}));
    scroll->setContentOffset({0, 980});
    EXPECT_EQ(delegate->scrolls, 1) << "no call when the offset stays";
}

TEST_F(ScrollViewTest, LimitsFollowInsetsAndSafeArea) {
    // The insets are given as top, left, bottom, right. The top one lowers the minimum to -10 and
    // the bottom one raises the maximum to 3220.
    scroll->setContentInset({10, 0, 20, 0});
    EXPECT_EQ(scroll->minimumContentOffset(), (CGPoint{0, -10}));
    EXPECT_EQ(scroll->maximumContentOffset(), (CGPoint{0, 4000 + 20 - 800}));
    // Content shorter than the view rests at the top.
    scroll->setContentSize({400, 100});
    // 100 + 20 - 800 would be -680, below the minimum, so the maximum is held at the minimum of
    // -10.
    EXPECT_EQ(scroll->maximumContentOffset(), (CGPoint{0, -10}));

    UIWindow inWindow(CGRect{0, 0, 393, 852});
    // A new scroll view is needed because the fixture's has the inset adjustment switched off.
    auto sv = UIScrollView::make({0, 0, 393, 852});
    inWindow.addSubview(sv);
    const auto safe = inWindow.safeAreaInsets();
    EXPECT_EQ(sv->adjustedContentInset().top, safe.top);
    sv->setContentInsetAdjustmentBehavior(UIScrollViewContentInsetAdjustmentBehavior::never);
    EXPECT_EQ(sv->adjustedContentInset().top, 0);
}

TEST_F(ScrollViewTest, WheelScrollsWithinTheLimits) {
    scroll->scrollByWheel(0, 120);
    EXPECT_EQ(scroll->contentOffset().y, 120);
    // 120 - 500 would be -380; the wheel stops at the edge and does not stretch past it as a drag
    // does.
    scroll->scrollByWheel(0, -500);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    scroll->scrollByWheel(0, 1e6);
    EXPECT_EQ(scroll->contentOffset().y, 3200);
    EXPECT_EQ(scroll->contentOffset().x, 0) << "no horizontal scrolling without wider content";
    scroll->setScrollEnabled(false);
    scroll->scrollByWheel(0, -100);
    EXPECT_EQ(scroll->contentOffset().y, 3200);
}

TEST_F(ScrollViewTest, DragFollowsTheFingerAndReportsInOrder) {
    UIAnimationClock::setMode(UIAnimationClock::Mode::stepped);
    drag(-200, 0.5, false);
    EXPECT_TRUE(scroll->isDragging());
    // The pan starts after its hysteresis, so the content moved by the finger's travel since.
    EXPECT_NEAR(scroll->contentOffset().y, 200 - scroll->panGestureRecognizer().hysteresis, 2.5);
    t += 0.3;  // the finger rests, then lifts: no fling
    window.sendTouch(1, UITouchPhase::ended, {200, 200}, t);
    EXPECT_FALSE(scroll->isDragging());
    // A lift after a rest ends with didEndDragging without the decelerate mark, and no
    // deceleration calls follow.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"willBeginDragging", "willEndDragging", "didEndDragging"}));
}

TEST_F(ScrollViewTest, FlingDeceleratesFrameByFrameOnTheSteppedClock) {
    UIAnimationClock::setMode(UIAnimationClock::Mode::stepped);
    drag(-300, 0.1);
    // 300 points in 0.1 seconds are about 3 points per millisecond.
    EXPECT_GT(delegate->velocity.y, 1.0) << "points per millisecond, upward drag scrolls down";
    ASSERT_TRUE(scroll->isDecelerating());
    const CGFloat start = scroll->contentOffset().y;
    // The factors come to 499 times the velocity: at 3 points per millisecond the content goes
    // about 1497 points past the start, unless the limit of 3200 comes first.
    const CGFloat expectedEnd =
        std::min<CGFloat>(3200, start + delegate->velocity.y * 1000 * 0.998 / 0.002 / 1000);
    CADisplayLink::step(0.1);
    const CGFloat a = scroll->contentOffset().y;
    CADisplayLink::step(0.1);
    const CGFloat b = scroll->contentOffset().y;
    EXPECT_GT(a, start);
    EXPECT_GT(b, a);
    EXPECT_LT(b - a, a - start) << "slowing down";
    // Ten seconds in one step are more than the fling needs, so it must end on its target and not
    // run past it.
    CADisplayLink::step(10);
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_NEAR(scroll->contentOffset().y, expectedEnd, 0.02 * expectedEnd);
    EXPECT_EQ(delegate->calls.back(), "didEndDecelerating");
    EXPECT_EQ(std::count(delegate->calls.begin(), delegate->calls.end(), "didEndDecelerating"), 1);
}

TEST_F(ScrollViewTest, OverscrollSpringsBackToTheEdge) {
    UIAnimationClock::setMode(UIAnimationClock::Mode::stepped);
    // The content is already at the top, so pulling down takes the offset below 0, by less than
    // the finger has moved.
    drag(150, 0.5, false);
    EXPECT_LT(scroll->contentOffset().y, 0);
    EXPECT_GT(scroll->contentOffset().y, -140) << "rubber band resists";
    t += 0.3;
    window.sendTouch(1, UITouchPhase::ended, {200, 550}, t);
    EXPECT_TRUE(scroll->isDecelerating());
    CADisplayLink::step(2);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_EQ(delegate->calls.back(), "didEndDecelerating");

    // With bouncing off, the same drag must leave the offset at the edge, with nothing to spring
    // back from.
    scroll->bounces = false;
    drag(150, 0.5);
    EXPECT_EQ(scroll->contentOffset().y, 0);
}

TEST_F(ScrollViewTest, HeadlessFlingsAndAnimatedOffsetsEndAtOnce) {
    drag(-300, 0.1);
    EXPECT_FALSE(scroll->isDecelerating());
    // More than the finger's own 300 points: the fling's distance was added at once and not left
    // out.
    EXPECT_GT(scroll->contentOffset().y, 300);
    EXPECT_EQ(delegate->calls.back(), "didEndDecelerating");
    scroll->setContentOffset({0, 50}, true);
    EXPECT_EQ(scroll->contentOffset().y, 50);
    EXPECT_EQ(delegate->calls.back(), "didEndScrollingAnimation");
}

TEST_F(ScrollViewTest, AnimatedOffsetAndTargetOverride) {
    UIAnimationClock::setMode(UIAnimationClock::Mode::stepped);
    scroll->setContentOffset({0, 600}, true);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    CADisplayLink::step(0.15);
    // Past the middle but not there after 0.15 seconds; the next step brings the total to 0.35, by
    // which time it has arrived.
    EXPECT_GT(scroll->contentOffset().y, 300);
    EXPECT_LT(scroll->contentOffset().y, 600);
    CADisplayLink::step(0.2);
    EXPECT_EQ(scroll->contentOffset().y, 600);
    EXPECT_EQ(delegate->calls.back(), "didEndScrollingAnimation");

    // Used when the finger lifts. A fling at this speed would go well beyond 1000, so stopping
    // there shows that the delegate's target was taken.
    delegate->overrideTarget = CGPoint{0, 1000};
    drag(-300, 0.1);
    CADisplayLink::step(1);
    EXPECT_EQ(scroll->contentOffset().y, 1000);
    EXPECT_EQ(delegate->calls.back(), "didEndDecelerating");
}

TEST_F(ScrollViewTest, ScrollRectToVisibleMovesTheLeast) {
    scroll->scrollRectToVisible({0, 1000, 400, 100}, false);
    // The bottom of the rect, 1100, is brought to the lower edge: 1100 - 800 = 300. For a rect
    // above the visible part the top edges are lined up instead, which gives 100 further down.
    EXPECT_EQ(scroll->contentOffset().y, 300);
    scroll->scrollRectToVisible({0, 500, 400, 100}, false);
    EXPECT_EQ(scroll->contentOffset().y, 300) << "already visible";
    scroll->scrollRectToVisible({0, 100, 400, 100}, false);
    EXPECT_EQ(scroll->contentOffset().y, 100);
}

TEST_F(ScrollViewTest, ContentLayoutGuideGivesTheContentSize) {
    auto sv = UIScrollView::make({0, 0, 300, 100});
    window.addSubview(sv);
    auto content = UIView::make();
    content->setTranslatesAutoresizingMaskIntoConstraints(false);
    sv->addSubview(content);
    // The four edges tie the content to the content guide, and the content's own size then becomes
    // the scrollable size. Width is the constant 800; height follows the frame guide, the visible
    // 100, so there is only horizontal scrolling.
    NSLayoutConstraint::activate({
        content->leadingAnchor().constraintEqualTo(sv->contentLayoutGuide().leadingAnchor()),
        content->trailingAnchor().constraintEqualTo(sv->contentLayoutGuide().trailingAnchor()),
        content->topAnchor().constraintEqualTo(sv->contentLayoutGuide().topAnchor()),
        content->bottomAnchor().constraintEqualTo(sv->contentLayoutGuide().bottomAnchor()),
        content->widthAnchor().constraintEqualToConstant(800),
        content->heightAnchor().constraintEqualTo(sv->frameLayoutGuide().heightAnchor()),
    });
    window.layoutIfNeeded();
    EXPECT_EQ(sv->contentSize(), (CGSize{800, 100}));
    EXPECT_EQ(content->frame(), (CGRect{0, 0, 800, 100}));
    sv->setContentOffset({250, 0});
    window.layoutIfNeeded();
    EXPECT_EQ(content->frame(), (CGRect{0, 0, 800, 100})) << "content stays put while the window onto it moves";
}

}  // namespace ScrollViewTests
